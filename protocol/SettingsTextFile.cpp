/*
 * Writes and reads the SAVE/LOAD settings text. ComposeSettingsTextFile writes one key-prefixed
 * line per field in a fixed order, each line ended by CR LF. ParseSettingsTextFile splits the
 * bytes into tokens separated by white space and refuses the file on any failed check before it
 * reads a value. Then a cursor takes the tokens in that same order and turns each into a list
 * selection or an edit text. LineKeysOf, the compose order and the cursor order must stay in step,
 * since each token is found by its position and only checked by its key.
 */
#include "protocol/SettingsTextFile.h"

#include "protocol/CapcodeRoutines.h"
#include "protocol/PagerModelDescriptor.h"
#include "protocol/Checks.h"
#include "protocol/Frames.h"
#include "protocol/WireCodes.h"
#include "protocol/WireText.h"
#include "protocol/WriteFrames.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// A missing code leaves the line as its key alone, which LOAD reads back as no entry selected.
std::string CodeOrNothing(std::optional<std::string_view> code) { return code ? std::string(*code) : std::string(); }

// Every blank becomes the double-width blank, so the location stays one token. Other white space
// (a pasted tab) would split the token too and is stored the same way.
std::string StoredLocation(std::string_view location) {
    std::string stored;
    // The location is first padded or cut to ten characters, so its trailing blanks are stored
    // too: "AB" becomes "AB" followed by eight kLocationSpace pairs.
    for (char c : PadOrCut(location, 10)) {
        if (IsWhiteSpace(c)) stored += kLocationSpace;
        else stored += c;
    }
    return stored;
}

// An empty view when the token does not begin with the key.
std::string_view AfterKey(std::string_view token, std::string_view key) {
    return token.starts_with(key) ? token.substr(key.size()) : std::string_view();
}

// A list selection from a keyed token: the entry of its code, or no entry.
template <typename Lookup>
std::string Selected(std::string_view token, std::string_view key, Lookup lookup) {
    // A token without its key selects nothing, even when its code would match an entry.
    if (!token.starts_with(key)) return {};
    const std::optional<std::string_view> text = lookup(token.substr(key.size()));
    return text ? std::string(*text) : std::string();
}

std::optional<int> DigitsValue(std::string_view text) {
    // One to nine digits only, so the value fits an int; "12a", the empty text and ten digits all
    // give no value.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    return static_cast<int>(NumberOf(text));
}

std::string LoadedLocation(std::string_view token) {
    std::string value;
    const std::string_view rest = AfterKey(token, "L");
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // Each kLocationSpace pair turns back into one blank, and the index skips the pair's
        // second byte; other bytes pass as they are.
        if (rest.substr(i, 2) == kLocationSpace) {
            value += ' ';
            ++i;
        } else {
            value += rest[i];
        }
    }
    // A location whose first ten characters are blank counts as none; otherwise its last ten
    // characters are kept.
    if (FirstChars(value, 10).find_first_not_of(' ') == std::string_view::npos) return {};
    return std::string(LastChars(value, 10));
}

// The Base rule: the entry the stored value selects, as the text of that entry (empty: none).
std::string LoadedBaseId(PagerModel model, std::string_view modeText, std::string_view token) {
    // Every "Base:" is removed before the digits are checked; the descriptor maps the file value
    // to an entry of the mode's Base ID list, so the mode must be parsed first.
    const std::optional<int> value = DigitsValue(WithoutEvery(token, "Base:"));
    if (!value) return {};
    return BaseIdTextAt(model, modeText, Descriptor(model).baseIdEntryOfFile(modeText, *value));
}

// Each line after the model word: the key its value stands behind, and the field as the page
// names it.
struct LineKey {
    std::string_view key;
    std::string_view field;
};

constexpr LineKey kCapcodeAndBaseLines[] = {
    {"C1", "Capcode 1"}, {"C2", "Capcode 2"}, {"C3", "Capcode 3"}, {"C4", "Capcode 4"}, {"C5", "Capcode 5"},
    {"C6", "Capcode 6"}, {"C7", "Capcode 7"}, {"B", "Baud Rate"},  {"F", "Frequency"},  {"S", "Serial Number"}};

std::vector<LineKey> LineKeysOf(const ModelTraits& traits) {
    // This order must match the lines ComposeSettingsTextFile writes and the order in which the
    // parser takes tokens.
    std::vector<LineKey> lines(std::begin(kCapcodeAndBaseLines), std::end(kCapcodeAndBaseLines));
    if (traits.hasMode) lines.push_back({"O", "Mode"});
    lines.insert(lines.end(), {{"M", "Multiple"}, {"A", "Alert"}, {"T", "Alert Time"}, {"L", "Location Number"}});
    if (traits.hasVoice) lines.push_back({"V", "Voice"});
    lines.insert(lines.end(), {{"I", "Increase"}, {"Base:", "Base ID"}, {"Address:", "Pager Number"}});
    return lines;
}

// A refusal carries a default update, which the page does not apply.
SettingsFileLoad Refused(LoadOutcome outcome, std::string message) {
    SettingsFileLoad load;
    load.outcome = outcome;
    load.message = std::move(message);
    return load;
}

}  // namespace

std::string ComposeSettingsTextFile(PagerModel model, const PagerSettings& settings) {
    const ModelTraits& traits = TraitsOf(model);
    std::vector<std::string> lines;
    lines.emplace_back(traits.word);
    // Capcode lines join the key and the value with nothing between them: "C1" and "1234567" give
    // "C11234567".
    for (std::size_t i = 0; i < 7; ++i) lines.push_back("C" + std::to_string(i + 1) + settings.capcodes[i]);
    lines.push_back("B" + CodeOrNothing(baudCode(settings.baudRate)));
    lines.push_back("F" + Without(settings.frequency, "."));
    // The serial number is padded or cut to eight characters.
    lines.push_back("S" + PadOrCut(settings.serialNumber, 8));
    if (traits.hasMode) lines.push_back("O" + CodeOrNothing(modeCode(model, settings.systemMode)));
    lines.push_back("M" + CodeOrNothing(multipleCode(settings.multiple)));
    lines.push_back("A" + CodeOrNothing(alertCode(model, settings.alert)));
    lines.push_back("T" + CodeOrNothing(alertTimeCode(model, settings.alertTime)));
    lines.push_back("L" + StoredLocation(settings.locationNumber));
    if (traits.hasVoice) {
        const std::optional<int> index = voiceIndex(model, settings.voiceMessage);
        lines.push_back("V" + (index ? std::to_string(*index) : std::string()));
    }
    lines.push_back("I" + CodeOrNothing(increaseCode(settings.increase)));
    // With typed capcodes the MIRALDOS Base ID is the one capcode 2 really carries.
    const bool baseFromCapcode2 = Descriptor(model).fileBaseFromTypedCapcode2 && settings.manualCapcodes;
    // Otherwise the selected Base ID text is written with its blanks removed.
    lines.push_back("Base:" + (baseFromCapcode2 ? std::string(FirstChars(settings.capcodes[1], 3))
                                                : Without(settings.baseId, " ")));
    lines.push_back("Address:" + Without(settings.pagerNumber, " "));

    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line;
        bytes += kLineEnd;
    }
    return bytes;
}

// White space is skipped before each token; a text that is empty or holds only white space gives
// no tokens.
std::vector<std::string> SettingsFileTokens(std::string_view bytes, std::size_t maxTokens) {
    std::vector<std::string> tokens;
    std::size_t at = 0;
    while (tokens.size() < maxTokens) {
        while (at < bytes.size() && IsWhiteSpace(bytes[at])) ++at;
        if (at == bytes.size()) break;
        const std::size_t start = at;
        while (at < bytes.size() && !IsWhiteSpace(bytes[at])) ++at;
        tokens.emplace_back(bytes.substr(start, at - start));
    }
    return tokens;
}

SettingsFileLoad ParseSettingsTextFile(PagerModel model, std::string_view bytes, AccessLevel accessLevel) {
    const ModelTraits& traits = TraitsOf(model);
    // The size is checked before tokenizing, so an oversized file is never scanned.
    if (bytes.size() > kMaxSettingsFileSize) return Refused(LoadOutcome::TooLarge, "Load failed - File is too large");
    const std::vector<std::string> tokens = SettingsFileTokens(bytes, kSettingsFileLines);
    // The model word is checked before the count, so a short file of another model is reported as
    // not this model.
    if (tokens.empty() || tokens[0] != traits.word)
        return Refused(LoadOutcome::NotThisModel, "This is not a " + std::string(traits.word));
    if (tokens.size() < kSettingsFileLines)
        return Refused(LoadOutcome::Incomplete, "Load failed - File is incomplete");
    for (const std::string& token : tokens)
        if (token.size() > kMaxSettingsTokenLength) return Refused(LoadOutcome::Damaged, "Load failed - File is damaged");
    // The values go into the write frames as they stand: a control byte would end a frame early or
    // start another. A line end inside a value splits it, and every later value moves off its key.
    const std::vector<LineKey> keys = LineKeysOf(traits);
    // Every keyed line is checked for control bytes before any key is compared, so a control byte
    // is reported under its field's name rather than as damage.
    for (std::size_t line = 0; line < keys.size(); ++line) {
        if (HoldsControlByte(tokens[line + 1]))
            return Refused(LoadOutcome::BadValue,
                           "Load failed - '" + std::string(keys[line].field) + "' holds a control character");
    }
    for (std::size_t line = 0; line < keys.size(); ++line) {
        const std::string& token = tokens[line + 1];
        const std::string_view key = keys[line].key;
        // The alert time line may carry "AlertTime:" in front; every such text is removed before
        // the key is compared, so "AlertTime:T3" counts as "T3".
        if (!(key == "T" ? WithoutEvery(token, "AlertTime:") : token).starts_with(key))
            return Refused(LoadOutcome::Damaged, "Load failed - File is damaged");
    }
    constexpr std::size_t kSerialNumberToken = 10;  // after the model word, C1 .. C7, B and F
    if (!SerialNumberCharactersAllowed(AfterKey(tokens[kSerialNumberToken], "S")))
        return Refused(LoadOutcome::BadValue, "Load failed - 'Serial Number' holds a character that is not a digit");

    const bool dealer = accessLevel == AccessLevel::Dealer;
    PageUpdate update;
    std::size_t next = 1;
    // The cursor starts after the model word and advances once per field, in the LineKeysOf order.
    auto take = [&]() -> const std::string& { return tokens[next++]; };

    // Only the last seven characters stay, which drops the key from a full value: "C11234567"
    // gives "1234567".
    for (std::size_t i = 0; i < 7; ++i) update.capcodes[i] = std::string(LastChars(take(), 7));
    update.baudRate = Selected(take(), "B", baudText);
    update.frequency = std::string(LastChars(take(), 7));
    const std::string& serial = take();
    // The serial token is taken whatever the access level, so the cursor stays on its line; only
    // the value is skipped under dealer access.
    if (!dealer) update.serialNumber = std::string(LastChars(AfterKey(serial, "S"), 8));

    std::string mode;
    if (traits.hasMode) {
        const std::string& modeToken = take();
        mode = Selected(modeToken, "O", [&](std::string_view code) { return modeText(model, code); });
        update.systemMode = mode;
        // Multiple is enabled only by these two exact mode tokens.
        update.multipleEnabled = modeToken == "OHME" || modeToken == "OVD_";
    }
    update.multiple = Selected(take(), "M", multipleText);
    update.alert = Selected(take(), "A", [&](std::string_view code) { return alertText(model, code); });
    update.alertTime = Selected(WithoutEvery(take(), "AlertTime:"), "T",
                                [&](std::string_view code) { return alertTimeText(model, code); });
    const std::string& location = take();
    if (!dealer) update.locationNumber = LoadedLocation(location);
    if (traits.hasVoice) {
        const std::string& voice = take();
        // Tokens are never empty, so a last byte exists; a final digit picks the voice entry
        // directly ("V3" gives entry 3), and the key alone gives none.
        const char last = voice.back();
        const std::optional<std::string_view> text =
            last >= '0' && last <= '9' ? voiceText(model, last - '0') : std::nullopt;
        update.voiceMessage = text ? std::string(*text) : std::string();
    }
    // Only the exact token "I1" gives "+1"; anything else reads as "none".
    update.increase = take() == "I1" ? "+1" : "none";
    update.baseId = LoadedBaseId(model, mode, take());
    // Where the descriptor asks for it, Base ID "000" disables Multiple, overriding any value set
    // from the mode token.
    if (Descriptor(model).loadEnablesMultipleByBaseId) update.multipleEnabled = *update.baseId != "000";
    // The pager number is the text left after every "Address:" is removed; no digit check applies
    // to it.
    update.pagerNumber = WithoutEvery(take(), "Address:");

    SettingsFileLoad load;
    load.outcome = LoadOutcome::Loaded;
    load.message = "Successfully Load";
    load.update = std::move(update);
    return load;
}
