/*
 * Keeps one pager model's page: the selected texts, the lists they are chosen from, which inputs
 * are enabled, the LOG line and the progress. The model's page table decides the start values, the
 * lists and which steps follow a choice. User edits go through SetField and Choose. The capcode
 * routines are functions of the model and the current Texts(); they return CapcodeWrites, which
 * Apply merges back, so each routine sees the page as it stands. Each public operation opens a
 * Batch, and Changed marks the page so that the view gets one PageChanged when the outermost batch
 * ends.
 */
#include "session/PageModel.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <string_view>

#include "protocol/CapcodeRoutines.h"
#include "protocol/NumberText.h"

namespace {

// A list selects only an entry it holds; anything else leaves no entry selected.
template <typename Entries>
std::string Selected(const Entries& entries, const std::string& text) {
    // Returns `text` only when the list holds exactly that entry, so a setting never names an
    // entry its list lacks; any other text gives "".
    return std::find(std::begin(entries), std::end(entries), text) != std::end(entries) ? text : std::string();
}

template <typename Entries>
std::string First(const Entries& entries) {
    // The first entry as a string, or "" for an empty list.
    return std::begin(entries) == std::end(entries) ? std::string() : std::string(*std::begin(entries));
}

// The invisible write counter's entries, made once: "0001" .. "5000".
const std::vector<std::string>& AllWriteCounterEntries() {
    // A function-local static: it is built on the first call and shared by every page after that.
    static const std::vector<std::string> entries = WriteCounterEntries();
    return entries;
}

}  // namespace

// Views hear of what changed once, when the outermost operation is over: a routine's writes reach
// them together, as the page showed them after its handler returned.
class PageModel::Batch {
public:
    // Batches nest, because Choose calls SetField and Run and each opens its own batch; only the
    // depth count tells which batch is the outermost.
    explicit Batch(PageModel& page) : page_(page) { ++page_.batchDepth_; }
    ~Batch() {
        // Only the outermost batch notifies, and only when some step called Changed; the mark is
        // cleared before the view is told.
        if (--page_.batchDepth_ == 0 && page_.changed_) {
            page_.changed_ = false;
            if (page_.view_) page_.view_->PageChanged();
        }
    }

private:
    PageModel& page_;
};

// Only defaults are set here; the table's start values, capcodes and most of the enabling come
// from Start.
PageModel::PageModel(PagerModel model, std::function<AccessLevel()> accessLevel)
    : model_(model), table_(PageTableFor(model)), accessLevel_(std::move(accessLevel)) {
    // As the lists are filled before the start: each at its first entry, the write counter empty.
    for (std::string_view entry : table_.baseIdTemplate) baseIds_.emplace_back(entry);
    settings_.baseId = First(baseIds_);
    settings_.increase = First(kIncreases);
    settings_.baudRate = First(kBaudRates);
    settings_.systemMode = First(table_.modes);
    settings_.multiple = First(kMultiples);
    settings_.alert = First(table_.alerts);
    settings_.alertTime = First(table_.alertTimes);
    settings_.voiceMessage = First(table_.voiceMessages);
    enabling_.voiceMessage = table_.voiceEnabled;
    if (table_.modeList == ModeListRule::AlwaysDisabled) enabling_.mode = false;
}

void PageModel::Start() {
    Batch batch(*this);
    // The table's Base IDs are appended after the template entries, and RefillBaseIds then
    // replaces the whole list at once.
    if (table_.baseIdFilledAtStart) {
        std::vector<std::string> entries = baseIds_;
        for (std::string& entry : ::BaseIdEntries(table_.baseIds)) entries.push_back(std::move(entry));
        RefillBaseIds(std::move(entries));
    }

    // Each listed start value passes through Selected, so a start text missing from its list
    // leaves that input with no selection; the free-text fields are copied as they are.
    const PagerSettings start = StartSettings(table_, accessLevel_());
    settings_.baudRate = Selected(kBaudRates, start.baudRate);
    settings_.systemMode = Selected(table_.modes, start.systemMode);
    settings_.alert = Selected(table_.alerts, start.alert);
    settings_.alertTime = Selected(table_.alertTimes, start.alertTime);
    settings_.baseId = Selected(baseIds_, start.baseId);
    settings_.writeCounter = table_.fillsWriteCounter ? Selected(AllWriteCounterEntries(), start.writeCounter) : "";
    settings_.increase = Selected(kIncreases, start.increase);
    settings_.voiceMessage = Selected(table_.voiceMessages, start.voiceMessage);
    settings_.multiple = Selected(kMultiples, start.multiple);
    settings_.frequency = start.frequency;
    settings_.serialNumber = start.serialNumber;
    settings_.locationNumber = start.locationNumber;
    // For a dealer, the serial and location numbers are locked from the start.
    if (Dealer()) enabling_.serialNumber = enabling_.locationNumber = false;

    if (table_.modeList == ModeListRule::DisabledAtStart) enabling_.mode = false;
    // The box is unchecked before the pager number is set and the page is enabled, so
    // SetPageEnabled opens Base ID and Pager Number rather than the capcode edits.
    settings_.manualCapcodes = false;
    // Setting the pager number runs UpdateCapcode2 with the start settings already in place.
    SetField(PageField::PagerNumber, start.pagerNumber);
    SetPageEnabled(true);

    // modeRoutineArmed_ is set only here, so choosing a Mode runs the table's modeChosen steps
    // only after Start, and never for Derive tables.
    switch (table_.startCapcodes) {
        case StartCapcodes::Derive: Run(::DeriveCapcodes); break;
        case StartCapcodes::ModeRoutineThenFirstBaseId:
            modeRoutineArmed_ = true;
            Run(::ApplyMode);
            // The first Base ID is selected after the mode routine has run, whatever entry its
            // writes chose.
            if (!baseIds_.empty()) settings_.baseId = baseIds_.front();
            break;
        case StartCapcodes::DeriveThenModeRoutine:
            Run(::DeriveCapcodes);
            modeRoutineArmed_ = true;
            Run(::ApplyMode);
            break;
    }
    // The progress is reset without ProgressSet; only the PageChanged that ends this batch reports
    // it.
    progress_ = 0;
    Changed();
}

// --- the user's edits -------------------------------------------------------------------------

void PageModel::SetCapcode(int number, const std::string& text) {
    // Capcodes are numbered 1 to 7 and stored at number - 1; any other number is ignored, with no
    // notification.
    if (number < 1 || number > 7) return;
    Batch batch(*this);
    settings_.capcodes[size_t(number - 1)] = text;
    Changed();
}

void PageModel::SetField(PageField field, const std::string& text) {
    Batch batch(*this);
    // The page is marked first because every case returns from inside the switch.
    Changed();
    switch (field) {
        case PageField::BaseId: settings_.baseId = Selected(baseIds_, text); return;
        case PageField::PagerNumber:
            settings_.pagerNumber = text;
            // Every pager number change, whether typed or loaded, reruns UpdateCapcode2 on the new
            // settings.
            Run(::UpdateCapcode2);
            return;
        case PageField::BaudRate: settings_.baudRate = Selected(kBaudRates, text); return;
        case PageField::Frequency: settings_.frequency = text; return;
        case PageField::SerialNumber: settings_.serialNumber = text; return;
        case PageField::Mode: settings_.systemMode = Selected(table_.modes, text); return;
        case PageField::Multiple: settings_.multiple = Selected(kMultiples, text); return;
        case PageField::Alert: settings_.alert = Selected(table_.alerts, text); return;
        case PageField::AlertTime: settings_.alertTime = Selected(table_.alertTimes, text); return;
        case PageField::LocationNumber: settings_.locationNumber = text; return;
        case PageField::VoiceMessage: settings_.voiceMessage = Selected(table_.voiceMessages, text); return;
        case PageField::Increase: settings_.increase = Selected(kIncreases, text); return;
        case PageField::WriteCounter:
            settings_.writeCounter = table_.fillsWriteCounter ? Selected(AllWriteCounterEntries(), text) : "";
            return;
    }
}

void PageModel::SetCapcodeBox(bool checked) {
    Batch batch(*this);
    settings_.manualCapcodes = checked;
    Changed();
}

// The value is stored first, so the follow-up steps the table lists for that field see it;
// SetField alone runs none of these steps.
void PageModel::Choose(PageField field, const std::string& text) {
    Batch batch(*this);
    SetField(field, text);
    switch (field) {
        case PageField::BaseId: RunSteps(table_.baseIdChosen); return;
        case PageField::Mode:
            if (modeRoutineArmed_) RunSteps(table_.modeChosen);
            return;
        case PageField::Multiple: Run(::OnMultipleSelected); return;
        case PageField::WriteCounter: RunSteps(table_.writeCounterChosen); return;
        default: return;
    }
}

void PageModel::ClickCapcodeBox(bool checked) {
    Batch batch(*this);
    // The box is set before OnCapcodeBoxClicked runs, so the routine reads the new state.
    SetCapcodeBox(checked);
    Run(::OnCapcodeBoxClicked);
}

void PageModel::ApplyAccessLevel() {
    Batch batch(*this);
    // The serial and location numbers can be edited exactly when the user is not a dealer.
    enabling_.serialNumber = enabling_.locationNumber = !Dealer();
    Changed();
}

void PageModel::RunSteps(std::span<const ChoiceStep> steps) {
    // Stops at the first step that returns false; only ModeChange can do so, when the mode has no
    // ModeChoice, and then the later steps are skipped.
    for (ChoiceStep step : steps)
        if (!RunStep(step)) return;
}

bool PageModel::RunStep(ChoiceStep step) {
    switch (step) {
        case ChoiceStep::DeriveCapcodes: Run(::DeriveCapcodes); return true;
        case ChoiceStep::UpdateCapcode2: Run(::UpdateCapcode2); return true;
        case ChoiceStep::SwitchFormUnlessTyped:
            if (!settings_.manualCapcodes) Run(::SwitchCapcodeForm);
            return true;
        case ChoiceStep::MultipleChanged: Run(::OnMultipleSelected); return true;
        case ChoiceStep::ApplyMode: Run(::ApplyMode); return true;
        case ChoiceStep::ModeChange: {
            // The Base ID list, its selection and the write counter are emptied before the mode is
            // looked up, so they stay empty even when the lookup fails.
            RefillBaseIds({});
            settings_.baseId.clear();
            settings_.writeCounter.clear();
            Changed();
            const std::optional<ModeChoice> choice = ModeChoiceOf(model_, settings_.systemMode);
            if (!choice) return false;
            const std::string& capcode2 = settings_.capcodes[1];
            // Capcode 2 keeps everything after its first three characters and gets the mode's
            // prefix in front: "1234567" with prefix "ABC" becomes "ABC4567", and a capcode of
            // three characters or fewer becomes the prefix alone.
            settings_.capcodes[1] = choice->capcode2Prefix + (capcode2.size() > 3 ? capcode2.substr(3) : std::string());
            if (choice->clearsCapcodeBox) {
                settings_.manualCapcodes = false;
                // The box is unchecked and locked; only a later capcodeBoxEnabled write in Apply
                // opens it again.
                SetCapcodeBoxAllowed(false);
            }
            return true;
        }
    }
    return true;
}

// --- the page commands ------------------------------------------------------------------------

void PageModel::ClearLog() {
    Batch batch(*this);
    logLine_.reset();
    Changed();
}

void PageModel::ShowLogLine(const std::string& text) {
    Batch batch(*this);
    logLine_ = text;
    Changed();
}

void PageModel::SetPageEnabled(bool enable) {
    Batch batch(*this);
    pageEnabled_ = enable;
    if (enable) {
        // Enabling reopens whichever side the CAPCODE box selects; disabling locks the capcode
        // edits, Base ID and Pager Number together.
        OpenCapcodeSide(settings_.manualCapcodes);
    } else {
        enabling_.capcodes = enabling_.baseId = enabling_.pagerNumber = false;
    }
    enabling_.rest = enabling_.multiple = enable;
    // FollowsPage ties Mode to the page, DisabledAtStart leaves Mode as Start set it, and
    // AlwaysDisabled keeps it off.
    if (table_.modeList == ModeListRule::FollowsPage) enabling_.mode = enable;
    if (table_.modeList == ModeListRule::AlwaysDisabled) enabling_.mode = false;
    // No input may change during an exchange: the CAPCODE box and the voice list go with the page.
    enabling_.capcodeBox = enable && capcodeBoxAllowed_;
    enabling_.voiceMessage = enable && table_.voiceEnabled;
    enabling_.serialNumber = enabling_.locationNumber = !Dealer() && enable;
    // Disabling has already locked Multiple with the rest of the page.
    if (enable && !MultipleAllowed(model_, Texts())) enabling_.multiple = false;
    Changed();
    // PageEnabledSet reaches the view before the PageChanged of the enclosing batch.
    if (view_) view_->PageEnabledSet(enable);
}

void PageModel::SetProgress(int position) {
    Batch batch(*this);
    progress_ = position;
    Changed();
    // ProgressSet, too, reaches the view before the batch's PageChanged.
    if (view_) view_->ProgressSet(position);
}

std::optional<std::string> PageModel::Check(CheckAction action) {
    // A returned message is also shown on the LOG line; nullopt leaves the line as it was.
    std::optional<std::string> message = ::Validate(model_, action, settings_);
    if (message) ShowLogLine(*message);
    return message;
}

void PageModel::Load(const PageUpdate& update) {
    Batch batch(*this);
    // Load uses SetField rather than Choose, so none of the table's follow-up steps run; capcodes
    // are written first.
    for (int number = 1; number <= 7; ++number)
        if (const auto& capcode = update.capcodes[size_t(number - 1)]) SetCapcode(number, *capcode);
    if (update.baudRate) SetField(PageField::BaudRate, *update.baudRate);
    if (update.frequency) SetField(PageField::Frequency, *update.frequency);
    if (update.serialNumber) SetField(PageField::SerialNumber, *update.serialNumber);
    // The mode comes before Base ID, so the Base ID is selected from the mode's own list.
    if (update.systemMode) SelectModeWithItsBaseIdList(*update.systemMode);
    if (update.multiple) SetField(PageField::Multiple, *update.multiple);
    if (update.alert) SetField(PageField::Alert, *update.alert);
    if (update.alertTime) SetField(PageField::AlertTime, *update.alertTime);
    if (update.locationNumber) SetField(PageField::LocationNumber, *update.locationNumber);
    if (update.voiceMessage) SetField(PageField::VoiceMessage, *update.voiceMessage);
    if (update.increase) SetField(PageField::Increase, *update.increase);
    if (update.baseId) SetField(PageField::BaseId, *update.baseId);
    if (update.multipleEnabled) SetMultipleEnabled(*update.multipleEnabled);
    // Pager Number goes last, so the UpdateCapcode2 it runs sees every other loaded value.
    if (update.pagerNumber) SetField(PageField::PagerNumber, *update.pagerNumber);
}

void PageModel::SetMultipleEnabled(bool enabled) {
    Batch batch(*this);
    // Multiple is enabled only while the page is; on a disabled page it stays locked until
    // SetPageEnabled(true) checks it again.
    enabling_.multiple = enabled && pageEnabled_;
    Changed();
}

void PageModel::MoveToNextPager(const NextPager& next, bool advanceWriteCounter) {
    Batch batch(*this);
    // The counter moves only when both the caller and the next-pager record ask for it.
    if (advanceWriteCounter && next.advanceWriteCounter) AdvanceWriteCounter();
    // This runs before the pager number changes, so the UpdateCapcode2 triggered there comes after
    // it.
    SetJustWritten(true);
    SetField(PageField::PagerNumber, next.pagerNumber);
    if (next.baseIdEntry) SelectBaseIdEntry(*next.baseIdEntry);
    // plusOne adds one to the number just set: "41" becomes "42" when NumberOf reads it as 41, and
    // UpdateCapcode2 runs again.
    if (next.plusOne) SetField(PageField::PagerNumber, std::to_string(NumberOf(settings_.pagerNumber) + 1));
}

void PageModel::AdvanceWriteCounter() {
    Batch batch(*this);
    const std::vector<std::string>& entries = AllWriteCounterEntries();
    // A table that does not fill the counter skips the search, and the counter ends up empty.
    const auto at = table_.fillsWriteCounter ? std::find(entries.begin(), entries.end(), settings_.writeCounter)
                                             : entries.end();
    // The entry after the one selected; from none the first, past the last none (as a list does).
    const std::size_t next = at == entries.end() ? 0 : std::size_t(at - entries.begin()) + 1;
    settings_.writeCounter = table_.fillsWriteCounter && next < entries.size() ? entries[next] : std::string();
    Changed();
}

void PageModel::SelectBaseIdEntry(int entry) {
    Batch batch(*this);
    // An index outside the list, such as -1 or the list's size, leaves no Base ID selected.
    settings_.baseId = entry >= 0 && entry < int(baseIds_.size()) ? baseIds_[size_t(entry)] : std::string();
    Changed();
}

void PageModel::RunAfterWrite() { Run(::AfterWrite); }

void PageModel::ResetWriteCounter() {
    Batch batch(*this);
    settings_.writeCounter = table_.fillsWriteCounter ? AllWriteCounterEntries().front() : std::string();
    Changed();
}

void PageModel::SelectModeWithItsBaseIdList(const std::string& mode) {
    Batch batch(*this);
    SetField(PageField::Mode, mode);
    // A Mode outside the list leaves the Base ID list as it is.
    if (settings_.systemMode.empty()) return;
    // A mode without a list of its own keeps the current Base ID list and selection.
    if (const auto list = BaseIdListOf(model_, mode)) {
        // A list filled from empty selects its first entry.
        RefillBaseIds(::BaseIdEntries(*list));
        settings_.baseId = First(baseIds_);
    }
}

void PageModel::RunModeRoutine() { Run(::ApplyMode); }

void PageModel::ApplyModeEnabling() {
    // Runs the mode routine but applies only its three enabling writes; its capcodes, lists and
    // message are dropped.
    const CapcodeWrites mode = ::ApplyMode(model_, Texts());
    CapcodeWrites enabling;
    enabling.multipleEnabled = mode.multipleEnabled;
    enabling.capcodeBoxEnabled = mode.capcodeBoxEnabled;
    enabling.capcodeEditsEnabled = mode.capcodeEditsEnabled;
    Apply(enabling);
}

void PageModel::LockBaseIdAndPagerNumber() {
    Batch batch(*this);
    enabling_.baseId = enabling_.pagerNumber = false;
    Changed();
}

// --- the routines -----------------------------------------------------------------------------

CapcodeTexts PageModel::Texts() const {
    // Adds the two running flags, which the settings do not hold, to what the routines read.
    CapcodeTexts texts = CapcodeTextsOf(settings_, justWritten_);
    texts.readFilling = readFilling_;
    texts.multipleChangeRunning = multipleChangeRunning_;
    return texts;
}

// Routines only read the texts and return writes; nothing on the page changes until Apply.
void PageModel::Run(Routine routine) { Apply(routine(model_, Texts())); }

// Lists first, then Multiple, capcodes, Pager Number (its change rule held back: the writes already
// hold the UpdateCapcode2 it runs), enabling, marks, the LOG line, SetPageEnabled(true).
void PageModel::Apply(const CapcodeWrites& writes) {
    Batch batch(*this);
    // The page is marked up front because the settings written directly below make no Changed call
    // of their own.
    Changed();
    if (writes.baseIdList) {
        // A new list drops the old selection; a baseIdEntry in the same writes then selects from
        // the new list.
        RefillBaseIds(::BaseIdEntries(*writes.baseIdList));
        settings_.baseId.clear();
    }
    if (writes.baseIdEntry) SelectBaseIdEntry(*writes.baseIdEntry);
    if (writes.multiple) settings_.multiple = Selected(kMultiples, *writes.multiple);
    for (int number = 1; number <= 7; ++number)
        if (const auto& capcode = writes.capcodes[size_t(number - 1)]) settings_.capcodes[size_t(number - 1)] = *capcode;
    if (writes.pagerNumber) settings_.pagerNumber = *writes.pagerNumber;

    // Nothing is opened while an exchange holds the page disabled; SetPageEnabled(true) sorts it out.
    if (writes.multipleEnabled) enabling_.multiple = *writes.multipleEnabled && pageEnabled_;
    if (writes.capcodeBoxEnabled) SetCapcodeBoxAllowed(*writes.capcodeBoxEnabled);
    if (writes.capcodeEditsEnabled && pageEnabled_) OpenCapcodeSide(*writes.capcodeEditsEnabled);

    if (writes.justWritten) justWritten_ = *writes.justWritten;
    if (writes.multipleChangeRunning) multipleChangeRunning_ = *writes.multipleChangeRunning;
    if (writes.message) ShowLogLine(*writes.message);
    // This goes last, so re-enabling sees every write above, including the new box allowance and
    // capcode values.
    if (writes.setPageEnabled) SetPageEnabled(true);
}

void PageModel::RefillBaseIds(std::vector<std::string> entries) {
    baseIds_ = std::move(entries);
    // The version changes with each refill, even when the entries are the same.
    ++baseIdListVersion_;
    Changed();
}

// Checked: the capcode edits are typed, Base ID and Pager Number are locked; unchecked: reverse.
void PageModel::OpenCapcodeSide(bool typed) {
    enabling_.capcodes = typed;
    enabling_.baseId = enabling_.pagerNumber = !typed;
    Changed();
}

// Whether the mode routine lets the CAPCODE box be used; it is usable only with the page.
void PageModel::SetCapcodeBoxAllowed(bool allowed) {
    // The allowance is kept apart from the enabling, so SetPageEnabled can restore the box later.
    capcodeBoxAllowed_ = allowed;
    enabling_.capcodeBox = allowed && pageEnabled_;
    Changed();
}

void PageModel::Changed() {
    // Outside a batch the view hears at once; inside one, the mark waits for the outermost Batch's
    // destructor.
    changed_ = true;
    if (batchDepth_ == 0) {
        changed_ = false;
        if (view_) view_->PageChanged();
    }
}
