/*
 * Holds one lazily built, immutable page table per model, along with the Base ID and write counter
 * lists and the rules that tie a TORVEK mode to its Base ID list, capcode box and Multiple lock.
 * ZUNOVEX and the idle table are copies of PELLWIN's with a few fields changed, so edits to
 * PELLWIN's table carry over to them. PageTableFor is the lookup by model word.
 */
#include "pager/PageTables.h"

#include <cstdio>

namespace {

std::string ThreeDigits(int value) {
    char text[8];
    // Pads to three digits: 8 gives "008". The buffer also fits wider values, which print
    // unpadded.
    std::snprintf(text, sizeof text, "%03d", value);
    return text;
}

// A single "none" entry stands for a model without modes.
constexpr std::string_view kNoMode[] = {"none"};
constexpr std::string_view kTorvekModes[] = {kModeHme, kModeVantoServ, kModeVantoMgr, kModeVantoDesk};

constexpr std::string_view kMiraldosAlerts[] = {
    "Vibe Only",    "Flash Only",  "Beep Only",           "Vibe / Flash",         "Vibe / Beep",
    "Flash / Beep", "Vibe / Flash / Beep", "Vibe / Flash / Voice", "Vibe / Flash(C)"};
constexpr std::string_view kTorvekAlerts[] = {"Vibe Only",   "Flash Only",   "Beep Only",          "Vibe / Flash",
                                              "Vibe / Beep", "Flash / Beep", "Vibe / Flash / Beep"};
constexpr std::string_view kPellwinAlerts[] = {"Vibe Only",    "Flash Only",          "Beep Only",
                                               "Vibe / Flash", "Vibe / Beep",         "Flash / Beep",
                                               "Vibe / Flash / Beep", "Vibe / Flash(C)"};

// The long list differs only by "360 sec"; PELLWIN, and through its copy ZUNOVEX, use it.
constexpr std::string_view kShortAlertTimes[] = {"8 sec",   "15 sec",  "30 sec",    "60 sec",
                                                 "120 sec", "180 sec", "Continuous"};
constexpr std::string_view kLongAlertTimes[] = {"8 sec",   "15 sec",  "30 sec",  "60 sec",
                                                "120 sec", "180 sec", "360 sec", "Continuous"};

// Two blanks after the first full stop of the first two messages: the programmer compares them.
constexpr std::string_view kMiraldosVoices[] = {
    "Thank you for waiting.  Please return to the host for seating.",
    "Your order is ready.  Please return to the counter.",
    "Your order is ready. Please return at your convenience.",
    "Please come to the reception desk.",
};
constexpr std::string_view kNoVoice[] = {"none"};

// The MIRALDOS template's Base ID list, "000" then "008" .. "199".
const std::vector<std::string_view>& MiraldosBaseIdTemplate() {
    // Both vectors are static, so the strings the views point into live as long as the views, and
    // the list is built once.
    static const std::vector<std::string> texts = BaseIdEntries(BaseIdRule::ZeroThen8To199);
    static const std::vector<std::string_view> views(texts.begin(), texts.end());
    return views;
}

}  // namespace

// Entry counts: ZeroThen8To199 gives 193 ("000", then 8 to 199), ZeroThen8To200 gives 194,
// OneTo200 gives 200 and ZeroTo200 gives 201.
std::vector<std::string> BaseIdEntries(BaseIdRule rule) {
    std::vector<std::string> entries;
    switch (rule) {
        case BaseIdRule::ZeroThen8To199:
        case BaseIdRule::ZeroThen8To200: {
            entries.push_back("000");
            const int last = rule == BaseIdRule::ZeroThen8To199 ? 199 : 200;
            for (int value = 8; value <= last; ++value) entries.push_back(ThreeDigits(value));
            break;
        }
        case BaseIdRule::OneTo200:
            for (int value = 1; value <= 200; ++value) entries.push_back(ThreeDigits(value));
            break;
        case BaseIdRule::ZeroTo200:
            for (int value = 0; value <= 200; ++value) entries.push_back(ThreeDigits(value));
            break;
    }
    return entries;
}

// The inverse of BaseIdEntries for a value. Under the "000 then 8" rules, 8 maps to index 1 and
// 199 to 192, while 1 to 7 give -1. Under OneTo200, 1 maps to 0.
int BaseIdEntryIndex(BaseIdRule rule, int value) {
    switch (rule) {
        case BaseIdRule::ZeroThen8To199:
        case BaseIdRule::ZeroThen8To200: {
            if (value == 0) return 0;
            const int last = rule == BaseIdRule::ZeroThen8To199 ? 199 : 200;
            return value >= 8 && value <= last ? value - 7 : -1;
        }
        case BaseIdRule::OneTo200: return value >= 1 && value <= 200 ? value - 1 : -1;
        case BaseIdRule::ZeroTo200: return value >= 0 && value <= 200 ? value : -1;
    }
    // Reached only for a value outside the enumeration.
    return -1;
}

// "0001" to "5000", zero-padded to four digits; the reserve lets all 5000 fit in one allocation.
std::vector<std::string> WriteCounterEntries() {
    std::vector<std::string> entries;
    entries.reserve(5000);
    char text[8];
    for (int value = 1; value <= 5000; ++value) {
        std::snprintf(text, sizeof text, "%04d", value);
        entries.push_back(text);
    }
    return entries;
}

const PageTable& MiraldosTable() {
    // Built on the first call and shared afterwards. The designated initializers must follow the
    // order in which PageTable declares its members.
    static const PageTable table{
        .model = "MIRALDOS",
        .baseIdRule = BaseIdRule::ZeroThen8To199,
        .baseIdFilledAtStart = false,
        .baseIdTemplate = MiraldosBaseIdTemplate(),
        .modes = kNoMode,
        .alerts = kMiraldosAlerts,
        .alertTimes = kShortAlertTimes,
        .voiceMessages = kMiraldosVoices,
        .voiceEnabled = true,
        .fillsWriteCounter = true,
        .modeList = ModeListRule::DisabledAtStart,
        .multipleRule = MultipleRule::FollowsPage,
        .startCapcodes = StartCapcodes::Derive,
        .disconnectAtStartWhileLinkClosed = false,
    };
    return table;
}

const PageTable& TorvekTable() {
    static const PageTable table{
        .model = "TORVEK",
        .baseIdRule = BaseIdRule::OneTo200,  // the first mode's list; the mode routine rebuilds it
        .baseIdFilledAtStart = false,
        .baseIdTemplate = {},
        .modes = kTorvekModes,
        .alerts = kTorvekAlerts,
        .alertTimes = kShortAlertTimes,
        .voiceMessages = kNoVoice,
        .voiceEnabled = false,
        .fillsWriteCounter = false,
        .modeList = ModeListRule::FollowsPage,
        .multipleRule = MultipleRule::TorvekModes,
        .startCapcodes = StartCapcodes::ModeRoutineThenFirstBaseId,
        .disconnectAtStartWhileLinkClosed = false,
    };
    return table;
}

// The only table that sets disconnectAtStartWhileLinkClosed; every copy of it resets the flag.
const PageTable& PellwinTable() {
    static const PageTable table{
        .model = "PELLWIN",
        .baseIdRule = BaseIdRule::ZeroTo200,
        .baseIdFilledAtStart = true,
        .baseIdTemplate = {},
        .modes = kNoMode,
        .alerts = kPellwinAlerts,
        .alertTimes = kLongAlertTimes,
        .voiceMessages = kNoVoice,
        .voiceEnabled = false,
        .fillsWriteCounter = false,
        .modeList = ModeListRule::AlwaysDisabled,
        .multipleRule = MultipleRule::BaseIdZero,
        .startCapcodes = StartCapcodes::DeriveThenModeRoutine,
        .disconnectAtStartWhileLinkClosed = true,
    };
    return table;
}

const PageTable& ZunovexTable() {
    // A copy of PELLWIN's table, so its lists and rules follow PELLWIN's and only the model word
    // and disconnect flag differ.
    static const PageTable table = [] {
        PageTable zunovex = PellwinTable();
        zunovex.model = "ZUNOVEX";
        zunovex.disconnectAtStartWhileLinkClosed = false;
        return zunovex;
    }();
    return table;
}

const PageTable& IdleTable() {
    static const PageTable table = [] {
        PageTable idle = PellwinTable();
        // The empty model word never matches in PageTableFor, which searches only the four model
        // tables.
        idle.model = "";
        idle.disconnectAtStartWhileLinkClosed = false;
        return idle;
    }();
    return table;
}

// An exact, case-sensitive match on the model word; any other text, including empty, gives
// nullptr.
const PageTable* PageTableFor(std::string_view model) {
    for (const PageTable* table : {&MiraldosTable(), &TorvekTable(), &PellwinTable(), &ZunovexTable()})
        if (table->model == model) return table;
    return nullptr;
}

BaseIdRule TorvekBaseIdRule(std::string_view mode) {
    if (mode == kModeHme) return BaseIdRule::OneTo200;
    if (mode == kModeVantoDesk) return BaseIdRule::ZeroThen8To199;
    // Any text other than kModeHme and kModeVantoDesk, even an unknown one, takes this list.
    return BaseIdRule::ZeroThen8To200;  // VANTO-SERV, VANTO-MGR
}

bool TorvekModeEnablesCapcodeBox(std::string_view mode) { return mode == kModeHme || mode == kModeVantoDesk; }

// FollowsPage never locks. Under TorvekModes, kModeVantoServ and kModeVantoMgr always lock, and
// kModeVantoDesk locks only when capcode2 starts with "000"; substr stays valid for shorter texts
// and compares the whole text. Under BaseIdZero the lock applies only while enabling with Base ID
// "000", and enabling is ignored by the other rules.
bool MultipleLocked(MultipleRule rule, bool enabling, std::string_view mode, std::string_view capcode2,
                    std::string_view baseId) {
    switch (rule) {
        case MultipleRule::FollowsPage: return false;
        case MultipleRule::TorvekModes:
            if (mode == kModeVantoServ || mode == kModeVantoMgr) return true;
            return mode == kModeVantoDesk && capcode2.substr(0, 3) == "000";
        case MultipleRule::BaseIdZero: return enabling && baseId == "000";
    }
    return false;
}
