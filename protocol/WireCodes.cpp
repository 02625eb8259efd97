/*
 * Translates between the list texts on the pages and the short codes on the wire, in both
 * directions, with linear lookups over small text/code tables. The model-specific tables come from
 * TraitsOf; the Baud Rate, Multiple and Increase tables are shared by every model and kept here.
 * Mode lookups first check whether the model has a Mode at all and whether it uses one fixed code.
 * A text or code not in its table yields an empty optional, which the callers report as an
 * unlisted choice.
 */
#include "protocol/WireCodes.h"

namespace {

constexpr ListCode kBaudCodes[] = {{"512 Bps", "5"}, {"1200 Bps", "1"}};
constexpr ListCode kMultipleCodes[] = {{"+1", "1"}, {"+8", "8"}};
constexpr ListCode kIncreaseCodes[] = {{"+1", "1"}, {"none", "0"}};

}  // namespace

// Exact, case-sensitive comparison; the first matching row wins.
std::optional<std::string_view> CodeOfText(std::span<const ListCode> table, std::string_view text) {
    for (const ListCode& entry : table)
        if (entry.text == text) return entry.code;
    return std::nullopt;
}

std::optional<std::string_view> TextOfCode(std::span<const ListCode> table, std::string_view code) {
    for (const ListCode& entry : table)
        if (entry.code == code) return entry.text;
    return std::nullopt;
}

std::optional<std::string_view> alertCode(PagerModel model, std::string_view text) {
    return CodeOfText(TraitsOf(model).alertCodes, text);
}

std::optional<std::string_view> alertTimeCode(PagerModel model, std::string_view text) {
    return CodeOfText(TraitsOf(model).alertTimeCodes, text);
}

std::optional<std::string_view> modeCode(PagerModel model, std::string_view text) {
    const ModelTraits& traits = TraitsOf(model);
    if (!traits.hasMode) return std::nullopt;
    // A model with a fixed Mode code sends that code whatever text is given, even one not in any
    // list.
    if (!traits.fixedModeCode.empty()) return traits.fixedModeCode;
    return CodeOfText(traits.modeCodes, text);
}

std::optional<std::string_view> alertText(PagerModel model, std::string_view code) {
    return TextOfCode(TraitsOf(model).alertCodes, code);
}

std::optional<std::string_view> alertTimeText(PagerModel model, std::string_view code) {
    return TextOfCode(TraitsOf(model).alertTimeCodes, code);
}

std::optional<std::string_view> modeText(PagerModel model, std::string_view code) {
    const ModelTraits& traits = TraitsOf(model);
    if (!traits.hasMode) return std::nullopt;
    // Read back, only the fixed code maps to "none"; any other code yields nothing.
    if (!traits.fixedModeCode.empty()) {
        if (code == traits.fixedModeCode) return std::string_view("none");
        return std::nullopt;
    }
    return TextOfCode(traits.modeCodes, code);
}

std::optional<std::string_view> baudCode(std::string_view text) { return CodeOfText(kBaudCodes, text); }
std::optional<std::string_view> baudText(std::string_view code) { return TextOfCode(kBaudCodes, code); }
std::optional<std::string_view> multipleCode(std::string_view text) { return CodeOfText(kMultipleCodes, text); }
std::optional<std::string_view> multipleText(std::string_view code) { return TextOfCode(kMultipleCodes, code); }
std::optional<std::string_view> increaseCode(std::string_view text) { return CodeOfText(kIncreaseCodes, text); }
std::optional<std::string_view> increaseText(std::string_view code) { return TextOfCode(kIncreaseCodes, code); }

// The first matching position is returned, counted from 0.
std::optional<int> voiceIndex(PagerModel model, std::string_view text) {
    const auto voices = TraitsOf(model).voiceMessages;
    for (std::size_t i = 0; i < voices.size(); ++i)
        if (voices[i] == text) return static_cast<int>(i);
    return std::nullopt;
}

std::optional<std::string_view> voiceText(PagerModel model, int index) {
    const auto voices = TraitsOf(model).voiceMessages;
    // Negative and too-large positions are both rejected before indexing.
    if (index < 0 || static_cast<std::size_t>(index) >= voices.size()) return std::nullopt;
    return voices[static_cast<std::size_t>(index)];
}

FirmwareGeneration FirmwareGenerationOf(std::string_view versionCode) {
    // Any other version code, including an empty or unknown one, counts as Current.
    if (versionCode == "V-00" || versionCode == "E-00" || versionCode == "E-01") return FirmwareGeneration::Old;
    return FirmwareGeneration::Current;
}
