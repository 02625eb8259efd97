#pragma once
// What the four page commands (WriteCommand, ReadCommand, SettingsFileCommands) share.
#include <QString>
#include <string>
#include <string_view>

#include "ui/pages/PageHost.h"
#include "session/CommandTarget.h"

class PagerPage;
class QComboBox;

// Page texts are bytes (from the programmer, from files, for the wire). A control shows each byte as
// the character of the same code, so every byte comes back unchanged when the page is written or saved.
inline QString PageText(std::string_view bytes) { return QString::fromLatin1(bytes.data(), qsizetype(bytes.size())); }
// The bytes of a control's text. A typed character that has no byte of its own (beyond Latin-1) becomes
// its UTF-8 bytes, all above 0x7F: the location check then refuses it rather than judging a stand-in.
std::string PageBytes(QStringView text);

// Selects the entry with exactly this text; an empty or unknown text leaves no entry selected.
void SelectEntry(QComboBox* list, const std::string& text);

// WRITE and READ on a window page: its widgets, and the main window's status line and HID device.
class PageCommandTarget : public CommandTarget {
public:
    PageCommandTarget(PagerPage& page, PageHost& host) : page_(page), host_(host) {}

    void ClearLog() override;
    void ShowLogLine(const std::string& text) override;
    void SetPageEnabled(bool enable) override;
    void SetProgress(int position) override;
    PagerSettings ReadSettings() const override;
    void SetStatusLine(const std::string& text) override;
    void ShowMessage(const std::string& text) override;
    void SetField(PageField field, const std::string& text) override;
    void SetCapcode(int number, const std::string& text) override;
    void SetMultipleEnabled(bool enabled) override;
    void ProgrammerGone() override;
    void AdvanceWriteCounter() override;
    void SetJustWritten() override;
    void SelectBaseIdEntry(int entry) override;
    void RunAfterWrite() override;
    void ResetWriteCounter() override;
    void SelectModeWithItsBaseIdList(PagerModel model, const std::string& mode) override;
    void SetReadFilling(bool filling) override;
    void RunModeRoutine() override;
    void ApplyModeEnabling() override;
    void LockBaseIdAndPagerNumber() override;

private:
    PagerPage& page_;
    PageHost& host_;
};
