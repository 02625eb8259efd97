#pragma once
#include <optional>
#include <string>

#include "cli/Terminal.h"
#include "protocol/CapcodeEngine.h"
#include "protocol/CapcodeRoutines.h"
#include "protocol/PageTables.h"
#include "protocol/PageUpdate.h"
#include "session/CommandTarget.h"

// The model page of the command line: its settings as a PagerSettings, its lists as the page's
// tables, and the page's capcode rules run on the same routines, so that READ, LOAD and WRITE's
// move to the next pager leave what the window's page would show.
class SettingsPage : public CommandTarget {
public:
    // The page as it starts: defaults, then its start routines (master access level).
    explicit SettingsPage(PagerModel model);
    // Where a command's waits are shown; none: nowhere.
    void ShowProgressOn(ProgressLine* progress) { progress_ = progress; }

    const PagerSettings& Settings() const { return settings_; }
    const std::string& LogLine() const { return logLine_; }
    // LOAD, as the window's page runs it.
    void Load(const PageUpdate& update) { LoadOntoPage(*this, model_, update); }

    void ClearLog() override { logLine_.clear(); }
    void ShowLogLine(const std::string& text) override { logLine_ = text; }
    void SetPageEnabled(bool) override {}
    void SetProgress(int position) override {
        if (progress_) progress_->Show(position);
    }
    PagerSettings ReadSettings() const override { return settings_; }
    void SetStatusLine(const std::string&) override {}
    void ShowMessage(const std::string& text) override;
    void SetField(PageField field, const std::string& text) override;
    void SetCapcode(int number, const std::string& text) override { settings_.capcodes[size_t(number - 1)] = text; }
    void SetMultipleEnabled(bool) override {}  // enabling only
    void AdvanceWriteCounter() override;
    void SetJustWritten() override { justWritten_ = true; }
    void SelectBaseIdEntry(int entry) override;
    void RunAfterWrite() override { Run(::AfterWrite); }
    void ResetWriteCounter() override;
    void SelectModeWithItsBaseIdList(PagerModel model, const std::string& mode) override;
    void SetReadFilling(bool filling) override { readFilling_ = filling; }
    void RunModeRoutine() override { Run(::ApplyMode); }
    void ApplyModeEnabling() override {}  // enabling only
    void LockBaseIdAndPagerNumber() override {}

private:
    using Routine = CapcodeWrites (*)(PagerModel, const CapcodeTexts&);
    void Run(Routine routine);
    void SetPagerNumber(const std::string& text);

    PagerModel model_;
    const PageTable& table_;
    ProgressLine* progress_ = nullptr;
    PagerSettings settings_;
    std::string logLine_;
    std::optional<BaseIdList> baseIds_;  // the Base ID list the page shows
    bool justWritten_ = false;
    bool readFilling_ = false;
    bool multipleChangeRunning_ = false;
};
