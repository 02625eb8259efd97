#include "protocol/ModelTraits.h"

namespace {

constexpr ListCode kMiraldosAlerts[] = {
    {"Vibe Only", "V__"},           {"Flash Only", "__L"},           {"Beep Only", "_B_"},
    {"Vibe / Flash", "V_L"},        {"Vibe / Beep", "VB_"},          {"Flash / Beep", "_BL"},
    {"Vibe / Flash / Beep", "VBL"}, {"Vibe / Flash / Voice", "VSL"}, {"Vibe / Flash(C)", "C__"},
};
constexpr ListCode kTorvekAlerts[] = {
    {"Vibe Only", "V__"},    {"Flash Only", "__L"},  {"Beep Only", "_B_"},           {"Vibe / Flash", "V_L"},
    {"Vibe / Beep", "VB_"},  {"Flash / Beep", "_BL"}, {"Vibe / Flash / Beep", "VBL"},
};
constexpr ListCode kPellwinAlerts[] = {
    {"Vibe Only", "V__"},   {"Flash Only", "__L"},   {"Beep Only", "_B_"},           {"Vibe / Flash", "V_L"},
    {"Vibe / Beep", "VB_"}, {"Flash / Beep", "_BL"}, {"Vibe / Flash / Beep", "VBL"}, {"Vibe / Flash(C)", "C__"},
};

constexpr ListCode kShortAlertTimes[] = {
    {"8 sec", "008"},   {"15 sec", "015"},  {"30 sec", "030"},     {"60 sec", "060"},
    {"120 sec", "120"}, {"180 sec", "180"}, {"Continuous", "255"},
};
// 200 is not 360: the pager's own code for its longest timed alert.
constexpr ListCode kLongAlertTimes[] = {
    {"8 sec", "008"},   {"15 sec", "015"},  {"30 sec", "030"},  {"60 sec", "060"},
    {"120 sec", "120"}, {"180 sec", "180"}, {"360 sec", "200"}, {"Continuous", "255"},
};

constexpr ListCode kTorvekModes[] = {
    {"HME", "HME"}, {"VANTO-SERV", "VKS"}, {"VANTO-MGR", "VKM"}, {"VANTO-DESK", "VD_"}};

constexpr std::string_view kMiraldosVoices[] = {
    "Thank you for waiting.  Please return to the host for seating.",
    "Your order is ready.  Please return to the counter.",
    "Your order is ready. Please return at your convenience.",
    "Please come to the reception desk.",
};

constexpr ReadField kMiraldosReadFields[] = {
    {"C1", 9, true}, {"C2", 9, true}, {"C3", 9, true}, {"C4", 9, true}, {"C5", 9, true},
    {"C6", 9, true}, {"C7", 9, true}, {"B", 2, true},  {"F", 8, true},  {"S", 9, true},
    {"M", 2, true},  {"A", 4, true},  {"T", 4, true},  {"L", 11, false}, {"V", 2, false},
};
constexpr ReadField kTorvekReadFields[] = {
    {"C1", 9, true}, {"C2", 9, true}, {"C3", 9, true}, {"C4", 9, true}, {"C5", 9, true},
    {"C6", 9, true}, {"C7", 9, true}, {"B", 2, true},  {"F", 8, true},  {"S", 9, true},
    {"O", 4, true},  {"M", 2, true},  {"A", 4, true},  {"T", 4, true},  {"L", 11, true},
    {"I", 0, false},
};
constexpr ReadField kPellwinReadFields[] = {
    {"C1", 9, true}, {"C2", 9, true}, {"C3", 9, true}, {"C4", 9, true}, {"C5", 9, true},
    {"C6", 9, true}, {"C7", 9, true}, {"B", 2, true},  {"F", 8, true},  {"S", 9, true},
    {"O", 0, false}, {"M", 2, true},  {"A", 4, true},  {"T", 4, true},  {"L", 11, true},
};
constexpr ReadField kZunovexReadFields[] = {
    {"C1", 9, true}, {"C2", 9, true}, {"C3", 9, true}, {"C4", 9, true}, {"C5", 9, true},
    {"C6", 9, true}, {"C7", 9, true}, {"B", 2, true},  {"F", 8, true},  {"S", 9, true},
    {"O", 0, false}, {"M", 2, true},  {"A", 4, true},  {"T", 4, true},  {"L", 11, true},
    {"I", 0, false},
};

constexpr ModelTraits kTraits[] = {
    {PagerModel::Miraldos, "MIRALDOS", kMiraldosAlerts, kShortAlertTimes, {}, "", kMiraldosVoices,
     kMiraldosReadFields, true, false, true},
    {PagerModel::Torvek, "TORVEK", kTorvekAlerts, kShortAlertTimes, kTorvekModes, "", {}, kTorvekReadFields,
     false, true, true},
    {PagerModel::Pellwin, "PELLWIN", kPellwinAlerts, kLongAlertTimes, {}, "HME", {}, kPellwinReadFields, false,
     true, false},
    {PagerModel::Zunovex, "ZUNOVEX", kPellwinAlerts, kLongAlertTimes, {}, "HME", {}, kZunovexReadFields, false,
     true, false},
};

}  // namespace

const ModelTraits& TraitsOf(PagerModel model) {
    return kTraits[static_cast<int>(model)];
}

std::string_view ModelWord(PagerModel model) { return TraitsOf(model).word; }

std::optional<PagerModel> ModelFromWord(std::string_view word) {
    for (const ModelTraits& traits : kTraits)
        if (traits.word == word) return traits.model;
    return std::nullopt;
}
