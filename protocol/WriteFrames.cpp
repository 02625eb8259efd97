/*
 * Turns the page's settings into the wire fields of the two write frames, builds the frame bodies
 * from printf-like formats, and parses bodies back into fields. ToWireFields validates and encodes
 * the settings first, reporting the first field that fails; WriteFrame1Body and WriteFrame2Body
 * then fill a format, whose %s places take Items in array order. Parsing walks the same format and
 * reads each Item at its fixed width, so format string, Item array and WidthOf must agree. Frame 2
 * has three layouts, chosen by model and, for firmware-dependent models, by firmware generation.
 */
#include "protocol/WriteFrames.h"

#include <cassert>
#include <utility>
#include <vector>

#include "protocol/Frames.h"
#include "protocol/PagerModelDescriptor.h"
#include "protocol/WireText.h"

namespace {

// The %c places of a format take these bytes in this order: SOH first, then ETX and EOT at the
// end.
constexpr char kFrameSOH = 1, kFrameETX = 3, kFrameEOT = 4;

constexpr std::string_view kFrame1Format = "%cC1%sC2%sC3%sC4%sC5%sC6%s%c%c";
constexpr std::string_view kFrame2OldFormat = "%cC7%sB%sF%sS%sM%sA%sT%s%c%c";
constexpr std::string_view kFrame2CurrentFormat = "%cC7%sB%sF%sS%sM%sA%sT%sL%sV%s%c%c";
constexpr std::string_view kFrame2ModeFormat = "%cC7%sB%sF%sS%sO%sM%sA%sT%sL%sI%s%c%c";

// The items behind the %s places of a format, in order.
enum class Item { C1, C2, C3, C4, C5, C6, C7, B, F, S, O, M, A, T, L, V, I };

// Each array lists the %s items of its format in order and must have exactly as many entries: 6,
// 7, 9 and 10.
constexpr Item kFrame1Items[] = {Item::C1, Item::C2, Item::C3, Item::C4, Item::C5, Item::C6};
constexpr Item kFrame2OldItems[] = {Item::C7, Item::B, Item::F, Item::S, Item::M, Item::A, Item::T};
constexpr Item kFrame2CurrentItems[] = {Item::C7, Item::B, Item::F, Item::S, Item::M,
                                        Item::A,  Item::T, Item::L, Item::V};
constexpr Item kFrame2ModeItems[] = {Item::C7, Item::B, Item::F, Item::S, Item::O,
                                     Item::M,  Item::A, Item::T, Item::L, Item::I};

struct FrameFormat {
    std::string_view format;
    std::span<const Item> items;
};

// ModeAndIncrease, and any value the switch does not name, takes the Mode format.
FrameFormat FormatOf(Frame2Layout layout) {
    switch (layout) {
    case Frame2Layout::MiraldosOld: return {kFrame2OldFormat, kFrame2OldItems};
    case Frame2Layout::MiraldosCurrent: return {kFrame2CurrentFormat, kFrame2CurrentItems};
    case Frame2Layout::ModeAndIncrease: break;
    }
    return {kFrame2ModeFormat, kFrame2ModeItems};
}

// Only parsing reads these widths; writing copies the slot text unchanged, so S and L rely on
// ToWireFields padding them to 8 and 10.
std::size_t WidthOf(Item item) {
    switch (item) {
    case Item::B: case Item::M: case Item::V: case Item::I: return 1;
    case Item::O: case Item::A: case Item::T: return 3;
    case Item::S: return 8;
    case Item::L: return 10;
    default: return 7;  // capcodes and the frequency
    }
}

std::string& Slot(WireFields& fields, Item item) {
    switch (item) {
    case Item::B: return fields.baud;
    case Item::F: return fields.frequency;
    case Item::S: return fields.serialNumber;
    case Item::O: return fields.mode;
    case Item::M: return fields.multiple;
    case Item::A: return fields.alert;
    case Item::T: return fields.alertTime;
    case Item::L: return fields.location;
    case Item::V: return fields.voice;
    case Item::I: return fields.increase;
    // C1 to C7 are the first seven enumerators, so their values 0 to 6 index capcodes directly;
    // reordering Item would break this.
    default: return fields.capcodes[static_cast<std::size_t>(item)];
    }
}

// Reuses the non-const switch; callers only read through the returned reference.
const std::string& Slot(const WireFields& fields, Item item) {
    return Slot(const_cast<WireFields&>(fields), item);
}

// printf of the frame formats, on whole std::strings: %c takes the next framing byte, %s the next
// item. Returns the body, the framing bytes dropped again.
std::string FillBody(FrameFormat frame, const WireFields& fields) {
    const char framing[] = {kFrameSOH, kFrameETX, kFrameEOT};
    std::size_t nextFraming = 0, nextItem = 0;
    std::string frameText;
    const std::string_view format = frame.format;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // A lone '%' at the end of a format is copied as an ordinary character.
        if (format[i] == '%' && i + 1 < format.size()) {
            ++i;
            if (format[i] == 'c') frameText += framing[nextFraming++];
            else if (format[i] == 's') frameText += Slot(fields, frame.items[nextItem++]);
            continue;
        }
        frameText += format[i];
    }
    // Drops the SOH in front and the ETX and EOT behind: a frame 1 of six 7-character capcodes is
    // 57 characters, its body 54.
    std::string body = frameText.substr(1, frameText.size() - 3);
    // Checked only in debug builds; ToWireFields has already refused control bytes in the
    // capcodes, frequency, serial and location, and the coded fields come from tables.
    assert(!HoldsControlByte(body));
    return body;
}

// The same format read backwards: letters must stand where the format has them, each %s takes
// its item's width. The %c places are the framing, which a body does not carry.
bool ParseBody(FrameFormat frame, std::string_view body, WireFields& into) {
    // Parsing into a copy leaves `into` untouched when the body does not match.
    WireFields parsed = into;
    std::size_t at = 0, nextItem = 0;
    const std::string_view format = frame.format;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            ++i;
            // %c places are skipped without consuming any body character.
            if (format[i] != 's') continue;
            const Item item = frame.items[nextItem++];
            const std::size_t width = WidthOf(item);
            // at never passes body.size(), so this subtraction cannot wrap; a body ending inside a
            // field fails here.
            if (body.size() - at < width) return false;
            Slot(parsed, item) = std::string(body.substr(at, width));
            at += width;
            continue;
        }
        if (at >= body.size() || body[at] != format[i]) return false;
        ++at;
    }
    // Extra characters after the last field also reject the body.
    if (at != body.size()) return false;
    into = parsed;
    return true;
}

}  // namespace


// Checks capcodes first, then frequency, serial and location, then the coded lists, returning on
// the first failure: the second member names an unlisted choice, the third a field holding a
// control byte.
WireFieldsResult ToWireFields(PagerModel model, const PagerSettings& settings, AccessLevel accessLevel) {
    const ModelTraits& traits = TraitsOf(model);
    const bool dealer = accessLevel == AccessLevel::Dealer;
    WireFields fields;
    fields.capcodes = settings.capcodes;
    // Only the dots are removed: "123.4567" becomes "1234567".
    fields.frequency = Without(settings.frequency, ".");
    fields.serialNumber = dealer ? std::string(kDealerSerialNumber) : PadOrCut(settings.serialNumber, 8);
    fields.location = dealer ? std::string(kDealerLocationNumber) : PadOrCut(settings.locationNumber, 10);

    static constexpr std::string_view kCapcodeNames[] = {"Capcode 1", "Capcode 2", "Capcode 3", "Capcode 4",
                                                         "Capcode 5", "Capcode 6", "Capcode 7"};
    for (std::size_t i = 0; i < fields.capcodes.size(); ++i)
        if (HoldsControlByte(fields.capcodes[i])) return {std::nullopt, {}, kCapcodeNames[i]};
    const std::pair<const std::string*, std::string_view> texts[] = {
        {&fields.frequency, "Frequency"}, {&fields.serialNumber, "Serial Number"}, {&fields.location, "Location Number"}};
    for (const auto& [text, name] : texts)
        if (HoldsControlByte(*text)) return {std::nullopt, {}, name};

    struct Coded {
        std::optional<std::string_view> code;
        std::string* slot;
        std::string_view list;
        bool needed;
    };
    const Coded coded[] = {
        {baudCode(settings.baudRate), &fields.baud, "Baud Rate", true},
        {modeCode(model, settings.systemMode), &fields.mode, "Mode", traits.hasMode},
        {multipleCode(settings.multiple), &fields.multiple, "Multiple", true},
        {alertCode(model, settings.alert), &fields.alert, "Alert", true},
        {alertTimeCode(model, settings.alertTime), &fields.alertTime, "Alert Time", true},
        {increaseCode(settings.increase), &fields.increase, "Increase", traits.hasMode},
    };
    for (const Coded& c : coded) {
        // For a model without a Mode, Mode and Increase are skipped and their slots stay empty.
        if (!c.needed) continue;
        if (!c.code) return {std::nullopt, c.list, {}};
        *c.slot = std::string(*c.code);
    }
    if (traits.hasVoice) {
        // No message selected goes out as "0", which READ turns back into no selection.
        const std::optional<int> index = voiceIndex(model, settings.voiceMessage);
        // Positions go out counted from 1: the first message is "1", no selection "0".
        fields.voice = std::to_string(index ? *index + 1 : 0);
    }
    return {fields, {}, {}};
}

Frame2Layout Frame2LayoutOf(PagerModel model, FirmwareGeneration generation) {
    // Models whose frame 2 does not depend on firmware always use ModeAndIncrease.
    if (!Descriptor(model).frame2ByFirmware) return Frame2Layout::ModeAndIncrease;
    return generation == FirmwareGeneration::Old ? Frame2Layout::MiraldosOld : Frame2Layout::MiraldosCurrent;
}

std::string WriteFrame1Body(const WireFields& fields) {
    return FillBody({kFrame1Format, kFrame1Items}, fields);
}

std::string WriteFrame2Body(Frame2Layout layout, const WireFields& fields) {
    return FillBody(FormatOf(layout), fields);
}

bool ParseWriteFrame1Body(std::string_view body, WireFields& into) {
    return ParseBody({kFrame1Format, kFrame1Items}, body, into);
}

bool ParseWriteFrame2Body(PagerModel model, std::string_view body, WireFields& into) {
    std::vector<Frame2Layout> layouts;
    // Current is tried before Old; their bodies are 51 and 38 characters long, so at most one of
    // the two can match a given body.
    if (Descriptor(model).frame2ByFirmware)
        layouts = {Frame2Layout::MiraldosCurrent, Frame2Layout::MiraldosOld};
    else
        layouts = {Frame2Layout::ModeAndIncrease};
    for (Frame2Layout layout : layouts) {
        // Each layout starts from a fresh copy, so a failed attempt leaves nothing behind in
        // `into`.
        WireFields parsed = into;
        // Frame 2 replaces everything but C1..C6: what its layout lacks is gone from the pager.
        for (Item item : {Item::C7, Item::B, Item::F, Item::S, Item::O, Item::M, Item::A, Item::T, Item::L,
                          Item::V, Item::I})
            Slot(parsed, item).clear();
        if (ParseBody(FormatOf(layout), body, parsed)) {
            into = parsed;
            return true;
        }
    }
    return false;
}
