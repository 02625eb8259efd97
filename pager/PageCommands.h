#pragma once
// What the four page commands (WriteCommand, ReadCommand, SettingsFileCommands) share.
#include <QString>
#include <string>
#include <string_view>

#include "app/MainWindow.h"
#include "device/Exchange.h"

class QComboBox;
class QProgressBar;

// Counts a page command as running for its whole length, however it ends: the main window
// starts no function-key command meanwhile.
class PageCommandScope {
public:
    explicit PageCommandScope(CQUENLARKDlg& window) : window_(window) { ++window_.pageCommandsRunning; }
    ~PageCommandScope() { --window_.pageCommandsRunning; }
    PageCommandScope(const PageCommandScope&) = delete;
    PageCommandScope& operator=(const PageCommandScope&) = delete;

private:
    CQUENLARKDlg& window_;
};

// An exchange over the main window's serial channel or HID channel, as its hidMode says, moving
// the page's progress bar.
Exchange PageExchange(CQUENLARKDlg& window, QProgressBar* progress);

// HidTakeReply: the HID channel's reply, framing removed, kept in HidReplyText. Without a HID
// channel the reply is empty.
std::string TakeHidReply(CQUENLARKDlg& window);

// Page texts are bytes (from the programmer, from files, for the wire). A control shows each byte as
// the character of the same code, so every byte comes back unchanged when the page is written or saved.
inline QString PageText(std::string_view bytes) { return QString::fromLatin1(bytes.data(), qsizetype(bytes.size())); }
// The bytes of a control's text. A typed character that has no byte of its own (beyond Latin-1) becomes
// its UTF-8 bytes, all above 0x7F: the location check then refuses it rather than judging a stand-in.
std::string PageBytes(QStringView text);

// Selects the entry with exactly this text; an empty or unknown text leaves no entry selected.
void SelectEntry(QComboBox* list, const std::string& text);

// The MIRALDOS status line after a version query.
std::string StatusLineWithVersion(const CQUENLARKDlg& window);
