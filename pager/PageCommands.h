#pragma once
// What the four page commands (WriteCommand, ReadCommand, SettingsFileCommands) share.
#include <QString>
#include <string>
#include <string_view>

#include "app/MainWindow.h"

class QComboBox;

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

// HidTakeReply: the HID channel's reply, framing removed, kept in HidReplyText. Without a HID
// channel the reply is empty.
std::string TakeHidReply(CQUENLARKDlg& window);

inline QString PageText(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// Selects the entry with exactly this text; an empty or unknown text leaves no entry selected.
void SelectEntry(QComboBox* list, const std::string& text);

// The MIRALDOS status line after a version query.
std::string StatusLineWithVersion(const CQUENLARKDlg& window);
