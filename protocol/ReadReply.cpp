/*
 * Turns a READ reply into page values, and builds such replies for the simulator. ParseReadReply
 * picks the framed serial text or the HID text, checks and removes the model word, and hands the
 * rest to Outcome. Outcome cuts that text into fixed-width fields, validates their markers and,
 * only when they validate, fills a PageUpdate through FillFromFields. Every outcome goes through
 * the same parser, so fields and parsedText are set even on a refusal. ComposeReadReply walks the
 * same field layout the other way, writing each marker followed by its padded value.
 */
#include "protocol/ReadReply.h"

#include "protocol/PagerModelDescriptor.h"
#include "protocol/Frames.h"
#include "protocol/NumberText.h"
#include "protocol/WireCodes.h"
#include "protocol/WireText.h"

namespace {

// A list selection from a code table: the entry's text, or empty (no entry) for a code outside it.
std::string Selection(std::optional<std::string_view> text) { return text ? std::string(*text) : std::string(); }

// The field's value behind its one-letter marker.
std::string_view Code(const std::string& field) { return field.empty() ? field : std::string_view(field).substr(1); }

PageUpdate FillFromFields(PagerModel model, const std::vector<std::string>& fields, bool dealer) {
    const ModelTraits& traits = TraitsOf(model);
    // Finds a field by its marker's position in the model's layout; a marker the layout lacks
    // yields a shared empty string.
    auto field = [&](std::string_view marker) -> const std::string& {
        for (std::size_t i = 0; i < traits.readFields.size(); ++i)
            if (traits.readFields[i].marker == marker) return fields[i];
        static const std::string none;
        return none;
    };
    PageUpdate update;
    std::array<std::string, 7> capcodes;
    // The first seven fields are the capcodes, kept to their last seven characters, so this needs
    // a layout of at least seven fields.
    for (std::size_t i = 0; i < 7; ++i) {
        capcodes[i] = std::string(LastChars(fields[i], 7));
        update.capcodes[i] = capcodes[i];
    }
    // True only when the multiple field is exactly "M8"; the capcode 2 decoding takes it along
    // with the mode code and capcodes 2 to 4.
    const bool m8 = field("M") == "M8";
    const std::string_view modeWire = Code(field("O"));
    if (traits.hasMode) update.systemMode = Selection(modeText(model, modeWire));
    // Base ID and Pager Number are derived by the model's descriptor, not read from fields of
    // their own.
    const Capcode2Decoding decoded =
        Descriptor(model).decodeCapcode2(model, {modeWire, capcodes[1], capcodes[2], capcodes[3], m8});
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
    // An all-blank location counts as none.
    if (location.find_first_not_of(' ') == std::string::npos) location.clear();
    // Dealer access leaves serial and location empty.
    update.serialNumber = dealer ? std::string() : std::string(LastChars(serial, 8));
    update.locationNumber = dealer ? std::string() : location;

    if (traits.hasVoice) {
        const std::string& voice = field("V");
        // Digits are few here, so their value fits an int.
        const int entry = voice.empty() ? 0 : static_cast<int>(NumberOf(FirstChars(Code(voice), 9))) - 1;
        update.voiceMessage = Selection(voiceText(model, entry));
    }
    return update;
}

bool MarkersValid(PagerModel model, const std::vector<std::string>& fields) {
    const auto layout = TraitsOf(model).readFields;
    // Only fields marked tested are checked; a field cut short at the end of the run fails once it
    // is shorter than its marker.
    for (std::size_t i = 0; i < layout.size(); ++i)
        if (layout[i].tested && !std::string_view(fields[i]).starts_with(layout[i].marker)) return false;
    return true;
}

// The parser on the text an outcome hands it: cut, and filled when the markers validate.
ReadResult Outcome(ReadOutcome outcome, std::string message, PagerModel model, std::string parsedText, bool dealer) {
    ReadResult result;
    result.outcome = outcome;
    result.message = std::move(message);
    // The fields are cut before parsedText is moved out, since cutting the moved-from string would
    // give empty fields.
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
        // The start is clamped so substr never throws: "abcde" cut by widths 3, 3, 3 gives "abc",
        // "de" and "".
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
    // The serial text counts only when its first byte is SOH; otherwise any HID text is used, and
    // with neither, the raw serial text is still parsed for the echo.
    if (!serialReply.empty() && serialReply.front() == kSOH)
        reply = StripReply(serialReply);
    else if (!hidReply.empty())
        reply = std::string(hidReply);
    else
        return Outcome(ReadOutcome::NoReply, "Please confirm 'Zig'", model, std::string(serialReply), dealer);

    // A wrong word still parses the whole reply, word included.
    if (!reply.starts_with(word))
        return Outcome(ReadOutcome::WrongModel, "Not a " + std::string(word), model, reply, dealer);
    // Only the leading word goes: the same letters inside a location number are data.
    reply.erase(0, word.size());
    if (reply.empty()) return Outcome(ReadOutcome::Empty, "Read failed - Data is empty", model, reply, dealer);

    // DataError is the default; only validated markers turn it into Success.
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
        // Fields of width zero take no part in the reply.
        if (layout.width == 0) continue;
        const std::string_view m = layout.marker;
        std::string_view value;
        // A two-character marker is a capcode, and its digit picks the slot: "C3" reads
        // capcodes[2].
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
        // An untested field with nothing stored is left out entirely, marker included.
        if (!layout.tested && value.empty()) continue;
        reply += m;
        // The value fills the width left after the marker, padded or cut.
        reply += PadOrCut(value, static_cast<std::size_t>(layout.width) - m.size());
    }
    return reply;
}
