#include "protocol/ReadReply.h"

#include "protocol/CapcodeRoutines.h"
#include "protocol/Frames.h"
#include "protocol/WireCodes.h"
#include "protocol/WireText.h"

namespace {

struct Capcode2Decoding {
    std::optional<std::string> baseId;
    std::optional<std::string> pagerNumber;
};

std::string Number(int value) { return std::to_string(value); }

// Capcode digits are at most seven, so their value fits an int.
int Num(std::string_view digits) { return static_cast<int>(NumberOf(FirstChars(digits, 9))); }

// Base ID and Pager Number from capcode 2 (c2), by page and mode. `c3` and `c4` are the digits of
// capcodes 3 and 4; `modeWireCode` is the TORVEK O field without its letter.
Capcode2Decoding DecodeCapcode2(PagerModel model, std::string_view modeWireCode, std::string_view c2,
                                std::string_view c3, std::string_view c4, bool m8) {
    const int l3 = Num(FirstChars(c2, 3));
    const int r4 = Num(LastChars(c2, 4));
    switch (model) {
    case PagerModel::Miraldos: {
        std::string base = BaseIdTextAt(model, "", l3 <= 7 ? 0 : l3 - 7);
        int pager = r4;
        if (l3 == 0) pager = r4 / 8;
        else if (m8 && l3 <= 4) pager = Num(c2) / 8;
        else if (m8) pager = r4 / 8;
        return {base, Number(pager)};
    }
    case PagerModel::Torvek: {
        const std::optional<std::string_view> mode = modeText(model, modeWireCode);
        if (!mode) return {};
        auto entry = [&](int index) { return BaseIdTextAt(model, *mode, index); };
        if (*mode == "HME") return {entry(l3 - 1), Number(m8 ? r4 / 8 : r4)};
        if (l3 == 0) return {entry(0), Number(r4 / 8)};
        if (*mode == "VANTO-DESK") return {entry(l3 - 7), Number(m8 ? r4 / 8 : r4)};
        // VANTO-SERV and VANTO-MGR: Base ID 200 puts 0072 in front of capcode 2 and 200 in front
        // of capcode 3; other Base IDs stand in front of capcode 4.
        if (FirstChars(c2, 4) == "0072" || FirstChars(c3, 3) == "200")
            return {entry(193), Number(Num(LastChars(c2, 3)) / 8)};
        return {entry(Num(FirstChars(c4, 3)) - 7), Number(Num(LastChars(c2, 2)))};
    }
    case PagerModel::Pellwin:
    case PagerModel::Zunovex:
        break;
    }
    return {BaseIdTextAt(model, "", Num(FirstChars(c4, 3))),
            m8 ? Number(r4 / 8) : std::string(LastChars(c2, 4))};
}

// A list selection from a code table: the entry's text, or empty (no entry) for a code outside it.
std::string Selection(std::optional<std::string_view> text) { return text ? std::string(*text) : std::string(); }

// The field's value behind its one-letter marker.
std::string_view Code(const std::string& field) { return field.empty() ? field : std::string_view(field).substr(1); }

PageUpdate FillFromFields(PagerModel model, const std::vector<std::string>& fields, bool dealer) {
    const ModelTraits& traits = TraitsOf(model);
    auto field = [&](std::string_view marker) -> const std::string& {
        for (std::size_t i = 0; i < traits.readFields.size(); ++i)
            if (traits.readFields[i].marker == marker) return fields[i];
        static const std::string none;
        return none;
    };
    PageUpdate update;
    std::array<std::string, 7> capcodes;
    for (std::size_t i = 0; i < 7; ++i) {
        capcodes[i] = std::string(LastChars(fields[i], 7));
        update.capcodes[i] = capcodes[i];
    }
    const bool m8 = field("M") == "M8";
    const std::string_view modeWire = Code(field("O"));
    if (traits.hasMode) update.systemMode = Selection(modeText(model, modeWire));
    const Capcode2Decoding decoded = DecodeCapcode2(model, modeWire, capcodes[1], capcodes[2], capcodes[3], m8);
    update.baseId = decoded.baseId;
    update.pagerNumber = decoded.pagerNumber;

    update.baudRate = Selection(baudText(Code(field("B"))));
    update.frequency = std::string(LastChars(field("F"), 7));
    update.multiple = Selection(multipleText(Code(field("M"))));
    update.alert = Selection(alertText(model, Code(field("A"))));
    update.alertTime = Selection(alertTimeText(model, Code(field("T"))));

    const std::string serial = Without(field("S"), " S");
    // The location is what follows its letter; a short field must not bring the letter along.
    std::string location(LastChars(Code(field("L")), 10));
    if (location.find_first_not_of(' ') == std::string::npos) location.clear();
    update.serialNumber = dealer ? std::string() : std::string(LastChars(serial, 8));
    update.locationNumber = dealer ? std::string() : location;

    if (traits.hasVoice) {
        const std::string& voice = field("V");
        const int entry = voice.empty() ? 0 : Num(Code(voice)) - 1;
        update.voiceMessage = Selection(voiceText(model, entry));
    }
    return update;
}

bool MarkersValid(PagerModel model, const std::vector<std::string>& fields) {
    const auto layout = TraitsOf(model).readFields;
    for (std::size_t i = 0; i < layout.size(); ++i)
        if (layout[i].tested && !std::string_view(fields[i]).starts_with(layout[i].marker)) return false;
    return true;
}

// The parser on the text an outcome hands it: cut, and filled when the markers validate.
ReadResult Outcome(ReadOutcome outcome, std::string message, PagerModel model, std::string parsedText, bool dealer) {
    ReadResult result;
    result.outcome = outcome;
    result.message = std::move(message);
    result.fields = CutReadFields(model, parsedText);
    result.parsedText = std::move(parsedText);
    result.readSucceeded = MarkersValid(model, result.fields);
    if (result.readSucceeded) result.update = FillFromFields(model, result.fields, dealer);
    return result;
}

}  // namespace

std::vector<std::string> CutReadFields(PagerModel model, std::string_view fieldRun) {
    std::vector<std::string> fields;
    std::size_t at = 0;
    for (const ReadField& layout : TraitsOf(model).readFields) {
        const std::size_t width = static_cast<std::size_t>(layout.width);
        const std::size_t start = std::min(at, fieldRun.size());
        fields.emplace_back(fieldRun.substr(start, width));
        at += width;
    }
    return fields;
}

ReadResult ParseReadReply(PagerModel model, std::string_view serialReply, std::string_view hidReply,
                          AccessLevel accessLevel) {
    const std::string_view word = TraitsOf(model).word;
    const bool dealer = accessLevel == AccessLevel::Dealer;
    std::string reply;
    if (!serialReply.empty() && serialReply.front() == kSOH)
        reply = StripReply(serialReply);
    else if (!hidReply.empty())
        reply = std::string(hidReply);
    else
        return Outcome(ReadOutcome::NoReply, "Please confirm 'Zig'", model, std::string(serialReply), dealer);

    if (!reply.starts_with(word))
        return Outcome(ReadOutcome::WrongModel, "Not a " + std::string(word), model, reply, dealer);
    // Only the leading word goes: the same letters inside a location number are data.
    reply.erase(0, word.size());
    if (reply.empty()) return Outcome(ReadOutcome::Empty, "Read failed - Data is empty", model, reply, dealer);

    ReadResult result = Outcome(ReadOutcome::DataError, "Read failed - Data error", model, reply, dealer);
    if (result.readSucceeded) {
        result.outcome = ReadOutcome::Success;
        result.message = std::string(kReadSucceeded);
    }
    return result;
}

std::string ComposeReadReply(PagerModel model, const WireFields& stored) {
    std::string reply(TraitsOf(model).word);
    for (const ReadField& layout : TraitsOf(model).readFields) {
        if (layout.width == 0) continue;
        const std::string_view m = layout.marker;
        std::string_view value;
        if (m.size() == 2) value = stored.capcodes[static_cast<std::size_t>(m[1] - '1')];
        else if (m == "B") value = stored.baud;
        else if (m == "F") value = stored.frequency;
        else if (m == "S") value = stored.serialNumber;
        else if (m == "O") value = stored.mode;
        else if (m == "M") value = stored.multiple;
        else if (m == "A") value = stored.alert;
        else if (m == "T") value = stored.alertTime;
        else if (m == "L") value = stored.location;
        else if (m == "V") value = stored.voice;
        if (!layout.tested && value.empty()) continue;
        reply += m;
        reply += PadOrCut(value, static_cast<std::size_t>(layout.width) - m.size());
    }
    return reply;
}
