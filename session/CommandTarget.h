#pragma once
#include <functional>
#include <string>

#include "protocol/ModelTraits.h"
#include "protocol/PageUpdate.h"
#include "protocol/PagerSettings.h"
#include "session/PageModel.h"

// What WRITE and READ need of the page they run for: a window's page, or the command line's
// settings. Every text is bytes. List fields take an entry's text; an empty or unknown text leaves
// no entry selected.
class CommandTarget {
public:
    virtual ~CommandTarget() = default;

    // The LOG line: emptied as a command starts; each line shown replaces the one before.
    virtual void ClearLog() = 0;
    virtual void ShowLogLine(const std::string& text) = 0;
    virtual void SetPageEnabled(bool enable) = 0;
    virtual void SetProgress(int position) = 0;
    // The settings as the page holds them now; a command reads them afresh at each of its steps.
    virtual PagerSettings ReadSettings() const = 0;
    virtual void SetStatusLine(const std::string& text) = 0;
    // The hidden echo option's message boxes.
    virtual void ShowMessage(const std::string& text) = 0;

    virtual void SetField(PageField field, const std::string& text) = 0;
    virtual void SetCapcode(int number, const std::string& text) = 0;  // number 1..7
    // LOAD's Mode and Base rules: Multiple usable only while the page is enabled as well.
    virtual void SetMultipleEnabled(bool enabled) = 0;
    // WRITE or READ found the connected HID programmer gone as it began: nothing reaches it, the
    // command ends with its failure, and the removal is handled as any (by the window; the command
    // line has no removal handling and ends with the failure).
    virtual void ProgrammerGone() {}

    // --- WRITE
    virtual void AdvanceWriteCounter() = 0;  // MIRALDOS: the next entry; past the last, none
    virtual void SetJustWritten() = 0;
    virtual void SelectBaseIdEntry(int entry) = 0;  // outside the list: none
    // The closing derivation: the capcodes of the pager now shown.
    virtual void RunAfterWrite() = 0;

    // --- READ
    virtual void ResetWriteCounter() = 0;  // MIRALDOS: back to the first entry
    // TORVEK: the Mode, and the Base ID list it brings when the Mode is one of the list's.
    virtual void SelectModeWithItsBaseIdList(PagerModel model, const std::string& mode) = 0;
    virtual void SetReadFilling(bool filling) = 0;
    virtual void RunModeRoutine() = 0;
    virtual void ApplyModeEnabling() = 0;
    // PELLWIN, ZUNOVEX: Base ID and Pager Number hold what the reply said.
    virtual void LockBaseIdAndPagerNumber() = 0;
};

// LOAD's fill of a page with what a settings text file holds, in file order, each field at once:
// the Mode's Base ID list before the Base ID, and the Pager Number last, as its change recomputes
// capcode 2 from the loaded Base ID, Pager Number and Multiple.
void LoadOntoPage(CommandTarget& page, PagerModel model, const PageUpdate& update);

// A page model as the target of WRITE and READ; its message boxes go to `showMessage`.
class PageModelTarget : public CommandTarget {
public:
    PageModelTarget(PageModel& page, std::function<void(const std::string&)> showMessage)
        : page_(page), showMessage_(std::move(showMessage)) {}

    void ClearLog() override { page_.ClearLog(); }
    void ShowLogLine(const std::string& text) override { page_.ShowLogLine(text); }
    void SetPageEnabled(bool enable) override { page_.SetPageEnabled(enable); }
    void SetProgress(int position) override { page_.SetProgress(position); }
    PagerSettings ReadSettings() const override { return page_.ReadSettings(); }
    void SetStatusLine(const std::string&) override {}
    void ShowMessage(const std::string& text) override { showMessage_(text); }
    void SetField(PageField field, const std::string& text) override { page_.SetField(field, text); }
    void SetCapcode(int number, const std::string& text) override { page_.SetCapcode(number, text); }
    void SetMultipleEnabled(bool enabled) override { page_.SetMultipleEnabled(enabled); }
    void AdvanceWriteCounter() override { page_.AdvanceWriteCounter(); }
    void SetJustWritten() override { page_.SetJustWritten(true); }
    void SelectBaseIdEntry(int entry) override { page_.SelectBaseIdEntry(entry); }
    void RunAfterWrite() override { page_.RunAfterWrite(); }
    void ResetWriteCounter() override { page_.ResetWriteCounter(); }
    void SelectModeWithItsBaseIdList(PagerModel, const std::string& mode) override {
        page_.SelectModeWithItsBaseIdList(mode);
    }
    void SetReadFilling(bool filling) override { page_.SetReadFilling(filling); }
    void RunModeRoutine() override { page_.RunModeRoutine(); }
    void ApplyModeEnabling() override { page_.ApplyModeEnabling(); }
    void LockBaseIdAndPagerNumber() override { page_.LockBaseIdAndPagerNumber(); }

private:
    PageModel& page_;
    std::function<void(const std::string&)> showMessage_;
};
