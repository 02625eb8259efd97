#pragma once
// What the four page commands (WriteCommand, ReadCommand, SettingsFileCommands) share.
#include <QString>
#include <string>
#include <string_view>

#include "ui/pages/PageHost.h"
#include "ui/pages/PageText.h"
#include "session/CommandTarget.h"

class PagerPage;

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
