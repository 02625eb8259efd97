#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "protocol/CapcodeEngine.h"
#include "protocol/Checks.h"
#include "protocol/CommandTraits.h"
#include "protocol/ModelTraits.h"
#include "protocol/PageTables.h"
#include "protocol/PageUpdate.h"
#include "protocol/PagerSettings.h"

// A field that READ, LOAD, WRITE on its way to the next pager, or the user puts on the page.
enum class PageField {
    BaseId,
    PagerNumber,  // its change rule runs at once on every setting (it rewrites capcode 2)
    BaudRate,
    Frequency,
    SerialNumber,
    Mode,
    Multiple,
    Alert,
    AlertTime,
    LocationNumber,
    VoiceMessage,
    Increase,
    WriteCounter,  // MIRALDOS: the invisible list
};

// What a view may use of the page; the five buttons go with `rest`.
struct PageEnabling {
    bool capcodes = true;
    bool capcodeBox = true;
    bool baseId = true;
    bool pagerNumber = true;
    bool mode = true;
    bool multiple = true;
    bool voiceMessage = true;
    bool serialNumber = true;
    bool locationNumber = true;
    bool rest = true;  // Baud Rate, Frequency, Increase, Alert, Alert Time, READ, WRITE, SAVE, LOAD, EXIT
    bool operator==(const PageEnabling&) const = default;
};

// What a view of the page is told. Every change reaches it once the operation that made it is over.
class PageModelView {
public:
    virtual ~PageModelView() = default;
    // Values, lists, enabling, the LOG line or the progress changed: the view shows the page anew.
    virtual void PageChanged() = 0;
    // Every SetPageEnabled, whether it changes anything or not.
    virtual void PageEnabledSet(bool) {}
    // Every SetProgress, at once.
    virtual void ProgressSet(int) {}
};

// One pager page without widgets: its values, its lists, what is enabled, its marks, the LOG line
// and the progress, and the rules that act on them as the page has always run them (start settings,
// the derivation on every change, the TORVEK modes, LOAD's and READ's fill, the move to the next
// pager after WRITE). The window's page shows one and the command line keeps one; WRITE and READ run
// on it. Every text is bytes. List fields take an entry's text; an empty or unknown text leaves no
// entry selected.
class PageModel {
public:
    // `accessLevel` is asked whenever the page is enabled (the level can change while a page lives).
    PageModel(PagerModel model, std::function<AccessLevel()> accessLevel);
    virtual ~PageModel() = default;
    PageModel(const PageModel&) = delete;
    PageModel& operator=(const PageModel&) = delete;

    void SetView(PageModelView* view) { view_ = view; }

    PagerModel Model() const { return model_; }
    const PageTable& Table() const { return table_; }

    // The page as it starts: defaults, enabling, then its start routines, in the page's order.
    void Start();

    // --- what the page holds
    const PagerSettings& Settings() const { return settings_; }
    // The settings as the page holds them now; a command reads them afresh at each of its steps
    // (virtual so that a test can look at the link at those steps).
    virtual PagerSettings ReadSettings() const { return settings_; }
    const std::vector<std::string>& BaseIdEntries() const { return baseIds_; }
    int BaseIdListVersion() const { return baseIdListVersion_; }  // changes on every refill of the list
    const PageEnabling& Enabling() const { return enabling_; }
    bool PageEnabled() const { return pageEnabled_; }
    const std::optional<std::string>& LogLine() const { return logLine_; }  // none: the line is empty
    int Progress() const { return progress_; }
    bool JustWritten() const { return justWritten_; }

    // --- the user's edits (and a program setting a control, which runs the same change rules)
    void SetCapcode(int number, const std::string& text);  // number 1..7; runs nothing
    void SetField(PageField field, const std::string& text);
    void SetCapcodeBox(bool checked);  // runs nothing
    // A choice in a list: the entry, then what the choice runs (PageTable's ChoiceSteps, Multiple's handler).
    void Choose(PageField field, const std::string& text);
    void ClickCapcodeBox(bool checked);
    // The level chosen in the option dialog: serial and location number usable only at master level.
    void ApplyAccessLevel();

    // --- the page commands
    void ClearLog();
    void ShowLogLine(const std::string& text);
    void SetPageEnabled(bool enable);
    void SetProgress(int position);
    // The checks of this page for `action` on the values now; the first failure is shown on the LOG
    // line and returned. None when every check passes.
    std::optional<std::string> Check(CheckAction action);
    // LOAD's fill, in file order, each field at once: the Mode's Base ID list before the Base ID, and
    // the Pager Number last, as its change recomputes capcode 2 from the loaded Base ID, Pager Number
    // and Multiple.
    void Load(const PageUpdate& update);
    // LOAD's Mode and Base rules: Multiple usable only while the page is enabled as well.
    void SetMultipleEnabled(bool enabled);

    // WRITE
    // After a successful WRITE: the write counter on when `advanceWriteCounter` allows, the mark,
    // then the Pager Number and Base ID entry capcode 2 stood for, and the Pager Number plus one as
    // its change rule left it.
    void MoveToNextPager(const NextPager& next, bool advanceWriteCounter);
    void AdvanceWriteCounter();  // MIRALDOS: the next entry; past the last, none
    void SetJustWritten(bool written) { justWritten_ = written; }
    void SelectBaseIdEntry(int entry);  // outside the list: none
    void RunAfterWrite();  // the closing derivation: the capcodes of the pager now shown

    // READ
    void ResetWriteCounter();  // MIRALDOS: back to the first entry
    // The Mode, and the Base ID list it brings (its first entry selected) when the Mode is one of the list's.
    void SelectModeWithItsBaseIdList(const std::string& mode);
    void SetReadFilling(bool filling) { readFilling_ = filling; }  // TORVEK: ceilings and enabling held off
    void RunModeRoutine();
    // Only the enabling that the mode routine would set now: READ keeps the capcodes, Base ID and
    // Pager Number of the reply but must not leave the CAPCODE box as the Mode before it had it.
    void ApplyModeEnabling();
    // PELLWIN, ZUNOVEX: Base ID and Pager Number hold what the reply said.
    void LockBaseIdAndPagerNumber();

private:
    using Routine = CapcodeWrites (*)(PagerModel, const CapcodeTexts&);
    class Batch;  // views hear of the changes once the outermost operation is over

    void Run(Routine routine);
    void Apply(const CapcodeWrites& writes);
    CapcodeTexts Texts() const;
    bool RunStep(ChoiceStep step);  // false: the steps after it do not run
    void RunSteps(std::span<const ChoiceStep> steps);
    void RefillBaseIds(std::vector<std::string> entries);
    void OpenCapcodeSide(bool typed);
    void SetCapcodeBoxAllowed(bool allowed);
    void Changed();
    bool Dealer() const { return accessLevel_() == AccessLevel::Dealer; }

    PagerModel model_;
    const PageTable& table_;
    std::function<AccessLevel()> accessLevel_;
    PageModelView* view_ = nullptr;

    PagerSettings settings_;
    std::vector<std::string> baseIds_;  // the Base ID list shown
    int baseIdListVersion_ = 0;
    PageEnabling enabling_;
    bool pageEnabled_ = false;
    bool capcodeBoxAllowed_ = true;
    std::optional<std::string> logLine_;
    int progress_ = 0;

    // Marks the routines read and write.
    bool justWritten_ = false;  // set by a successful WRITE, cleared by the next derivation
    bool readFilling_ = false;
    bool multipleChangeRunning_ = false;
    bool modeRoutineArmed_ = false;  // the Mode choice runs its steps only once the page start armed it

    int batchDepth_ = 0;
    bool changed_ = false;
};
