/*
 * Keeps a pager's settings for the command-line tool the way the window's page keeps them, without
 * any widgets. The constructor takes the model table's start settings at master level and runs
 * that table's capcode start routines. SetField stores typed text; a list field keeps the text
 * only when it is one of the list's entries. A Pager Number change and every capcode routine go
 * through Run, which builds the routine's input from the settings and the page's flags and writes
 * the results back. The Base ID list is replaced when a routine or a mode selection supplies a new
 * one.
 */
#include "cli/SettingsPage.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "protocol/CapcodeRoutines.h"

namespace {

// A list selects only an entry it holds; anything else leaves no entry selected.
template <typename Entries>
std::string Selected(const Entries& entries, const std::string& text) {
    // Text that is not an entry gives an empty string, e.g. a baud rate missing from kBaudRates
    // clears the baud rate.
    return std::find(std::begin(entries), std::end(entries), text) != std::end(entries) ? text : std::string();
}

}  // namespace

// baseIds_ starts as the table's own list and may be replaced later by a routine or a mode.
SettingsPage::SettingsPage(PagerModel model)
    : model_(model), table_(PageTableFor(model)), settings_(StartSettings(table_, AccessLevel::Master)),
      baseIds_(table_.baseIds) {
    // Goes through SetPagerNumber, so UpdateCapcode2 runs on the start number before the start
    // routines do.
    SetPagerNumber(settings_.pagerNumber);
    switch (table_.startCapcodes) {
        case StartCapcodes::Derive: Run(::DeriveCapcodes); break;
        case StartCapcodes::ModeRoutineThenFirstBaseId:
            Run(::ApplyMode);
            SelectBaseIdEntry(0);
            break;
        case StartCapcodes::DeriveThenModeRoutine:
            Run(::DeriveCapcodes);
            Run(::ApplyMode);
            break;
    }
}

void SettingsPage::ShowMessage(const std::string& text) { PrintError(text + "\n"); }

void SettingsPage::SetField(PageField field, const std::string& text) {
    switch (field) {
        case PageField::BaseId:
            // With no Base ID list, any text clears the Base ID.
            settings_.baseId = baseIds_ ? Selected(BaseIdEntries(*baseIds_), text) : std::string();
            return;
        case PageField::PagerNumber: return SetPagerNumber(text);
        case PageField::BaudRate: settings_.baudRate = Selected(kBaudRates, text); return;
        // Frequency, Serial Number and Location Number are free text, stored as given.
        case PageField::Frequency: settings_.frequency = text; return;
        case PageField::SerialNumber: settings_.serialNumber = text; return;
        case PageField::Mode: settings_.systemMode = Selected(table_.modes, text); return;
        case PageField::Multiple: settings_.multiple = Selected(kMultiples, text); return;
        case PageField::Alert: settings_.alert = Selected(table_.alerts, text); return;
        case PageField::AlertTime: settings_.alertTime = Selected(table_.alertTimes, text); return;
        case PageField::LocationNumber: settings_.locationNumber = text; return;
        case PageField::VoiceMessage: settings_.voiceMessage = Selected(table_.voiceMessages, text); return;
        case PageField::Increase: settings_.increase = Selected(kIncreases, text); return;
    }
}

void SettingsPage::AdvanceWriteCounter() {
    // A model whose table does not fill the write counter keeps its counter unchanged.
    if (!table_.fillsWriteCounter) return;
    const std::vector<std::string> entries = WriteCounterEntries();
    // With entries A, B and C: A becomes B, and C becomes empty. A value that is not in the list
    // also becomes empty.
    const auto at = std::find(entries.begin(), entries.end(), settings_.writeCounter);
    // Past the last entry, or from none: none.
    settings_.writeCounter = at != entries.end() && at + 1 != entries.end() ? *(at + 1) : std::string();
}

void SettingsPage::ResetWriteCounter() {
    if (table_.fillsWriteCounter) settings_.writeCounter = WriteCounterEntries().front();
}

void SettingsPage::SelectBaseIdEntry(int entry) {
    const std::vector<std::string> entries = baseIds_ ? BaseIdEntries(*baseIds_) : std::vector<std::string>();
    // An index out of range, or having no list, clears the Base ID.
    settings_.baseId = entry >= 0 && entry < int(entries.size()) ? entries[size_t(entry)] : std::string();
}

void SettingsPage::SelectModeWithItsBaseIdList(PagerModel model, const std::string& mode) {
    // SetField checks the mode against the table's modes, so an unknown mode leaves systemMode
    // empty.
    SetField(PageField::Mode, mode);
    // A Mode outside the list leaves the Base ID list as it is.
    if (settings_.systemMode.empty()) return;
    // A mode that has no list of its own keeps the current Base ID list.
    if (const auto list = BaseIdListOf(model, mode)) {
        // A list filled from empty selects its first entry.
        baseIds_ = list;
        SelectBaseIdEntry(0);
    }
}

// The Pager Number's change rule runs on every setting, as the page's does.
void SettingsPage::SetPagerNumber(const std::string& text) {
    settings_.pagerNumber = text;
    Run(::UpdateCapcode2);
}

void SettingsPage::Run(Routine routine) {
    // justWritten_, readFilling_ and multipleChangeRunning_ go into the routine's input.
    // justWritten_ and multipleChangeRunning_ are taken back afterwards, so each routine sees what
    // the one before it left.
    CapcodeTexts texts = CapcodeTextsOf(settings_, justWritten_);
    texts.readFilling = readFilling_;
    texts.multipleChangeRunning = multipleChangeRunning_;
    const CapcodeWrites writes = routine(model_, texts);
    // The list is replaced before ApplyWrites, so a Base ID the routine writes is resolved against
    // the new list.
    if (writes.baseIdList) baseIds_ = writes.baseIdList;
    const CapcodeTexts now = ApplyWrites(baseIds_, texts, writes);
    // Only these four settings and the two flags are taken back; the routines leave every other
    // setting unchanged.
    settings_.capcodes = now.capcodes;
    settings_.baseId = now.baseId;
    settings_.pagerNumber = now.pagerNumber;
    settings_.multiple = now.multiple;
    justWritten_ = now.justWritten;
    multipleChangeRunning_ = now.multipleChangeRunning;
}
