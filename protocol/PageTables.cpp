#include "protocol/PageTables.h"

#include "protocol/TorvekModes.h"

#include <cstdio>

namespace {

constexpr std::string_view kNoMode[] = {"none"};
constexpr std::string_view kTorvekModes[] = {kTorvekModeNames[0], kTorvekModeNames[1], kTorvekModeNames[2],
                                             kTorvekModeNames[3]};

constexpr std::string_view kMiraldosAlerts[] = {
    "Vibe Only",    "Flash Only",  "Beep Only",           "Vibe / Flash",         "Vibe / Beep",
    "Flash / Beep", "Vibe / Flash / Beep", "Vibe / Flash / Voice", "Vibe / Flash(C)"};
constexpr std::string_view kTorvekAlerts[] = {"Vibe Only",   "Flash Only",   "Beep Only",          "Vibe / Flash",
                                              "Vibe / Beep", "Flash / Beep", "Vibe / Flash / Beep"};
constexpr std::string_view kPellwinAlerts[] = {"Vibe Only",    "Flash Only",          "Beep Only",
                                               "Vibe / Flash", "Vibe / Beep",         "Flash / Beep",
                                               "Vibe / Flash / Beep", "Vibe / Flash(C)"};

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
    static const std::vector<std::string> texts = BaseIdEntries(BaseIdList::Miraldos);
    static const std::vector<std::string_view> views(texts.begin(), texts.end());
    return views;
}

}  // namespace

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

namespace {

std::string FirstOf(std::span<const std::string_view> entries) {
    return entries.empty() ? std::string() : std::string(entries.front());
}

}  // namespace

PagerSettings StartSettings(const PageTable& table, AccessLevel access) {
    PagerSettings settings;
    const std::vector<std::string> baseIds = BaseIdEntries(table.baseIds);
    settings.baseId = baseIds.empty() ? std::string() : baseIds.front();
    if (table.fillsWriteCounter) settings.writeCounter = WriteCounterEntries().front();
    settings.baudRate = kBaudRates[0];
    settings.systemMode = FirstOf(table.modes);
    settings.alert = FirstOf(table.alerts);
    settings.alertTime = FirstOf(table.alertTimes);
    settings.increase = kIncreases[0];
    settings.voiceMessage = FirstOf(table.voiceMessages);
    settings.multiple = kMultiples[kDefaultMultipleEntry];
    settings.frequency = kDefaultFrequency;
    if (access == AccessLevel::Master) {
        settings.serialNumber = kDefaultSerialNumber;
        settings.locationNumber = kDefaultLocationNumber;
    }
    settings.pagerNumber = kDefaultPagerNumber;
    return settings;
}

const PageTable& MiraldosTable() {
    static const PageTable table{
        .model = PagerModel::Miraldos,
        .baseIds = BaseIdList::Miraldos,
        .baseIdFilledAtStart = false,
        .baseIdTemplate = MiraldosBaseIdTemplate(),
        .modes = kNoMode,
        .alerts = kMiraldosAlerts,
        .alertTimes = kShortAlertTimes,
        .voiceMessages = kMiraldosVoices,
        .voiceEnabled = true,
        .fillsWriteCounter = true,
        .modeList = ModeListRule::DisabledAtStart,
        .startCapcodes = StartCapcodes::Derive,
        .disconnectAtStartWhileLinkClosed = false,
    };
    return table;
}

const PageTable& TorvekTable() {
    static const PageTable table{
        .model = PagerModel::Torvek,
        .baseIds = BaseIdList::TorvekHme,
        .baseIdFilledAtStart = false,
        .baseIdTemplate = {},
        .modes = kTorvekModes,
        .alerts = kTorvekAlerts,
        .alertTimes = kShortAlertTimes,
        .voiceMessages = kNoVoice,
        .voiceEnabled = false,
        .fillsWriteCounter = false,
        .modeList = ModeListRule::FollowsPage,
        .startCapcodes = StartCapcodes::ModeRoutineThenFirstBaseId,
        .disconnectAtStartWhileLinkClosed = false,
    };
    return table;
}

const PageTable& PellwinTable() {
    static const PageTable table{
        .model = PagerModel::Pellwin,
        .baseIds = BaseIdList::Full,
        .baseIdFilledAtStart = true,
        .baseIdTemplate = {},
        .modes = kNoMode,
        .alerts = kPellwinAlerts,
        .alertTimes = kLongAlertTimes,
        .voiceMessages = kNoVoice,
        .voiceEnabled = false,
        .fillsWriteCounter = false,
        .modeList = ModeListRule::AlwaysDisabled,
        .startCapcodes = StartCapcodes::DeriveThenModeRoutine,
        .disconnectAtStartWhileLinkClosed = true,
    };
    return table;
}

const PageTable& ZunovexTable() {
    static const PageTable table = [] {
        PageTable zunovex = PellwinTable();
        zunovex.model = PagerModel::Zunovex;
        zunovex.disconnectAtStartWhileLinkClosed = false;
        return zunovex;
    }();
    return table;
}

const PageTable& IdleTable() {
    static const PageTable table = [] {
        PageTable idle = PellwinTable();
        idle.model = std::nullopt;
        idle.disconnectAtStartWhileLinkClosed = false;
        return idle;
    }();
    return table;
}

const PageTable& PageTableFor(PagerModel model) {
    switch (model) {
        case PagerModel::Miraldos: return MiraldosTable();
        case PagerModel::Torvek: return TorvekTable();
        case PagerModel::Pellwin: return PellwinTable();
        case PagerModel::Zunovex: break;
    }
    return ZunovexTable();
}
