/*
 * Tests how READ replies for the four pager models turn into page values, building each reply with
 * ComposeReadReply from a set of wire fields and parsing it back with ParseReadReply. Stored
 * provides one complete set of fields; each test edits a few, composes a reply for one model,
 * frames it, and checks the outcome, the message and the resulting PageUpdate. The cases cover
 * per-model field widths, decoding capcode 2 into a base ID and pager number, table lookups for
 * mode, alert, alert time, baud and voice, the effect of access level, malformed, cut and split
 * replies, and a round trip through both write frames.
 */
#include <gtest/gtest.h>

#include "protocol/Frames.h"
#include "protocol/ReadReply.h"

namespace {

// The order here matches the lengths array in FieldRunLengthsPerModel.
const PagerModel kAllModels[] = {PagerModel::Miraldos, PagerModel::Torvek, PagerModel::Pellwin, PagerModel::Zunovex};

// A stored pager: capcode 2 0081234, "+8" and the rest as the worked example.
WireFields Stored() {
    WireFields w;
    // Index 1 is capcode 2, the one decoded into base ID and pager number below.
    w.capcodes = {"0089984", "0081234", "0080000", "0089992", "0089999", "0089998", "0708000"};
    w.baud = "5";
    w.frequency = "4575750";
    w.serialNumber = "12345678";
    w.mode = "HME";
    w.multiple = "8";
    w.alert = "VBL";
    w.alertTime = "255";
    w.location = "0123456789";
    w.voice = "3";
    w.increase = "1";
    return w;
}

// Frames the body as the serial path delivers it, with an empty HID buffer; access is Master
// unless a test passes another level.
ReadResult ReadSerial(PagerModel model, const std::string& body, AccessLevel access = AccessLevel::Master) {
    return ParseReadReply(model, Frame(body), "", access);
}

TEST(ReadReply, FieldRunLengthsPerModel) {
    // Expected total field width for each model, in kAllModels order.
    const std::size_t lengths[] = {105, 107, 103, 103};
    for (std::size_t i = 0; i < 4; ++i) {
        const PagerModel model = kAllModels[i];
        std::size_t total = 0;
        // Summing the declared widths checks the trait table itself, apart from composing.
        for (const ReadField& f : TraitsOf(model).readFields) total += static_cast<std::size_t>(f.width);
        EXPECT_EQ(total, lengths[i]);
        const std::string reply = ComposeReadReply(model, Stored());
        // A composed reply is the model word followed by the field run, so subtracting the word's
        // length must leave the same width.
        EXPECT_EQ(reply.size() - TraitsOf(model).word.size(), model == PagerModel::Torvek ? 107u
                                                              : model == PagerModel::Miraldos ? 105u : 103u);
    }
    // The full MIRALDOS reply puts each value behind its letter marker: C1 to C7, B, F, S, M, A,
    // T, L and V, with no mode field.
    EXPECT_EQ(ComposeReadReply(PagerModel::Miraldos, Stored()),
              "MIRALDOSC10089984C20081234C30080000C40089992C50089999C60089998C70708000B5F4575750S12345678M8AVBLT255"
              "L0123456789V3");
    // Skipping the TORVEK word (6 characters), the seven capcodes (63) and the B, F and S fields
    // (2 + 8 + 9 = 19) lands on the O mode field, followed by M.
    EXPECT_EQ(ComposeReadReply(PagerModel::Torvek, Stored()).substr(6 + 63 + 19, 6), "OHMEM8");
}

TEST(ReadReply, MiraldosFillsEveryField) {
    const ReadResult r = ReadSerial(PagerModel::Miraldos, ComposeReadReply(PagerModel::Miraldos, Stored()));
    ASSERT_EQ(r.outcome, ReadOutcome::Success);
    EXPECT_EQ(r.message, "Successfully read.");
    const PageUpdate& u = r.update;
    EXPECT_EQ(u.capcodes[1], "0081234");
    EXPECT_EQ(u.capcodes[6], "0708000");
    // Base ID and pager number come from capcode 2 together with the multiple; with 0081234 and
    // "+8" the expected values are 008 and 154.
    EXPECT_EQ(u.baseId, "008");
    EXPECT_EQ(u.pagerNumber, "154");
    // Baud code 5 is shown as "512 Bps", and alert time 255 below as "Continuous".
    EXPECT_EQ(u.baudRate, "512 Bps");
    EXPECT_EQ(u.frequency, "4575750");
    EXPECT_EQ(u.serialNumber, "12345678");
    EXPECT_EQ(u.multiple, "+8");
    EXPECT_EQ(u.alert, "Vibe / Flash / Beep");
    EXPECT_EQ(u.alertTime, "Continuous");
    EXPECT_EQ(u.locationNumber, "0123456789");
    EXPECT_EQ(u.voiceMessage, "Your order is ready. Please return at your convenience.");
    // MIRALDOS has no mode field, so systemMode stays unset rather than holding an empty string.
    EXPECT_FALSE(u.systemMode.has_value());
    // The parser reports fifteen cut fields for a MIRALDOS reply.
    EXPECT_EQ(r.fields.size(), 15u);
}

// One decoding row holds the model, TORVEK's mode code, capcodes 2 to 4, the multiple code, and
// the base ID and pager number expected.
struct Capcode2Case {
    PagerModel model;
    const char* mode;  // O code for TORVEK
    const char* c2;
    const char* c3;
    const char* c4;
    const char* multiple;
    // An empty string means the field is set but no base ID entry matched; nullopt means the field
    // is not set at all.
    std::optional<std::string> baseId;
    std::optional<std::string> pagerNumber;
};

TEST(ReadReply, Capcode2Decoding) {
    // The rows show that capcodes 3 and 4 and, for TORVEK, the mode take part alongside capcode 2.
    // With the unknown TORVEK mode XYZ, both base ID and pager number stay unset.
    const Capcode2Case cases[] = {
        {PagerModel::Miraldos, "", "0081234", "0080000", "0089992", "8", "008", "154"},
        {PagerModel::Miraldos, "", "0010008", "0010000", "0019992", "8", "000", "1251"},
        {PagerModel::Miraldos, "", "0010008", "0010000", "0019992", "1", "000", "8"},
        {PagerModel::Miraldos, "", "0051234", "0050000", "0059992", "1", "000", "1234"},
        {PagerModel::Miraldos, "", "0000800", "0000000", "0009992", "1", "000", "100"},
        {PagerModel::Miraldos, "", "1990008", "1990000", "1999992", "8", "199", "1"},
        {PagerModel::Miraldos, "", "2500008", "2500000", "2509992", "8", "", "1"},  // no such Base ID entry
        {PagerModel::Torvek, "HME", "0010080", "0010000", "0017296", "8", "001", "10"},
        {PagerModel::Torvek, "HME", "2000005", "2000000", "2000912", "1", "200", "5"},
        {PagerModel::Torvek, "HME", "0000005", "0000000", "0000912", "1", "", "5"},
        {PagerModel::Torvek, "VD_", "0000040", "0000000", "0009992", "1", "000", "5"},
        {PagerModel::Torvek, "VD_", "0150040", "0150000", "0159992", "8", "015", "5"},
        {PagerModel::Torvek, "VKS", "0072040", "2000000", "2001040", "8", "200", "5"},
        // Base ID 200 known from the digits of capcode 3 alone.
        {PagerModel::Torvek, "VKM", "0012040", "2000000", "2001040", "8", "200", "5"},
        {PagerModel::Torvek, "VKS", "0109005", "0100000", "0109105", "1", "010", "5"},
        {PagerModel::Torvek, "VKS", "0000040", "0000000", "0009105", "8", "000", "5"},
        {PagerModel::Torvek, "XYZ", "0109005", "0100000", "0109105", "1", std::nullopt, std::nullopt},
        {PagerModel::Pellwin, "", "0120042", "0120000", "0129992", "1", "012", "0042"},
        {PagerModel::Pellwin, "", "0120336", "0120000", "0129992", "8", "012", "42"},
        {PagerModel::Zunovex, "", "0000336", "0000000", "0009992", "8", "000", "42"},
        {PagerModel::Zunovex, "", "0000336", "0000000", "2019992", "8", "", "42"},
    };
    // Only capcodes 2 to 4, the multiple and the mode are overridden, so every other field of the
    // reply stays valid.
    for (const Capcode2Case& c : cases) {
        WireFields w = Stored();
        w.capcodes[1] = c.c2;
        w.capcodes[2] = c.c3;
        w.capcodes[3] = c.c4;
        w.multiple = c.multiple;
        w.mode = c.mode;
        const ReadResult r = ReadSerial(c.model, ComposeReadReply(c.model, w));
        // The reply must still parse, or the base ID and pager checks below would compare against
        // an unfilled update.
        ASSERT_EQ(r.outcome, ReadOutcome::Success) << c.c2;
        EXPECT_EQ(r.update.baseId, c.baseId) << TraitsOf(c.model).word << " " << c.mode << " " << c.c2;
        EXPECT_EQ(r.update.pagerNumber, c.pagerNumber) << TraitsOf(c.model).word << " " << c.mode << " " << c.c2;
    }
}

TEST(ReadReply, TorvekModeAndPellwinEmptyMode) {
    // TORVEK mode codes with the text each one shows; the unknown code VKX gives an empty entry.
    const struct {
        const char* code;
        const char* text;
    } modes[] = {{"HME", "HME"}, {"VKS", "VANTO-SERV"}, {"VKM", "VANTO-MGR"}, {"VD_", "VANTO-DESK"}, {"VKX", ""}};
    for (const auto& m : modes) {
        WireFields w = Stored();
        w.mode = m.code;
        EXPECT_EQ(ReadSerial(PagerModel::Torvek, ComposeReadReply(PagerModel::Torvek, w)).update.systemMode, m.text);
    }
    // The PELLWIN and ZUNOVEX replies have no mode field: the Mode list ends with no entry.
    for (PagerModel model : {PagerModel::Pellwin, PagerModel::Zunovex})
        EXPECT_EQ(ReadSerial(model, ComposeReadReply(model, Stored())).update.systemMode, "");
}

TEST(ReadReply, CodesOutsideTheTablesLeaveNoEntry) {
    // Each row edits one wire field with a captureless lambda, and a member pointer selects which
    // PageUpdate entry is checked.
    struct Case {
        PagerModel model;
        void (*edit)(WireFields&);
        std::optional<std::string> PageUpdate::*field;
        const char* expected;
    } cases[] = {
        {PagerModel::Miraldos, [](WireFields& w) { w.alert = "C__"; }, &PageUpdate::alert, "Vibe / Flash(C)"},
        {PagerModel::Pellwin, [](WireFields& w) { w.alert = "C__"; }, &PageUpdate::alert, "Vibe / Flash(C)"},
        {PagerModel::Torvek, [](WireFields& w) { w.alert = "C__"; }, &PageUpdate::alert, ""},
        {PagerModel::Torvek, [](WireFields& w) { w.alert = "VSL"; }, &PageUpdate::alert, ""},
        {PagerModel::Miraldos, [](WireFields& w) { w.alert = "XYZ"; }, &PageUpdate::alert, ""},
        {PagerModel::Pellwin, [](WireFields& w) { w.alertTime = "200"; }, &PageUpdate::alertTime, "360 sec"},
        {PagerModel::Miraldos, [](WireFields& w) { w.alertTime = "200"; }, &PageUpdate::alertTime, ""},
        {PagerModel::Zunovex, [](WireFields& w) { w.baud = "7"; }, &PageUpdate::baudRate, ""},
        {PagerModel::Zunovex, [](WireFields& w) { w.baud = "1"; }, &PageUpdate::baudRate, "1200 Bps"},
        {PagerModel::Torvek, [](WireFields& w) { w.multiple = "2"; }, &PageUpdate::multiple, ""},
        {PagerModel::Miraldos, [](WireFields& w) { w.voice = "0"; }, &PageUpdate::voiceMessage, ""},
        {PagerModel::Miraldos, [](WireFields& w) { w.voice = "5"; }, &PageUpdate::voiceMessage, ""},
        {PagerModel::Miraldos, [](WireFields& w) { w.voice = "4"; }, &PageUpdate::voiceMessage,
         "Please come to the reception desk."},
        {PagerModel::Miraldos, [](WireFields& w) { w.voice = "1"; }, &PageUpdate::voiceMessage,
         "Thank you for waiting.  Please return to the host for seating."},
    };
    for (const Case& c : cases) {
        WireFields w = Stored();
        c.edit(w);
        const ReadResult r = ReadSerial(c.model, ComposeReadReply(c.model, w));
        ASSERT_EQ(r.outcome, ReadOutcome::Success);
        // Comparing the optional with a C string passes only when it holds a value, so an unknown
        // code leaves an engaged empty string rather than nullopt. The rows show the tables differ
        // by model: "C__" is known to MIRALDOS and PELLWIN but not to TORVEK, and alert time 200
        // is known only to PELLWIN.
        EXPECT_EQ(r.update.*c.field, c.expected) << TraitsOf(c.model).word << " " << c.expected;
    }
}

TEST(ReadReply, SerialLocationAndDealer) {
    WireFields w = Stored();
    // A non-digit inside the serial is dropped, so "12S45678" reads as "1245678".
    w.serialNumber = "12S45678";
    // A location made only of blanks reads as empty.
    w.location = "          ";
    ReadResult r = ReadSerial(PagerModel::Torvek, ComposeReadReply(PagerModel::Torvek, w));
    EXPECT_EQ(r.update.serialNumber, "1245678");
    EXPECT_EQ(r.update.locationNumber, "");

    // Trailing blanks are trimmed from the serial, but a location that is not all blanks keeps its
    // padding.
    w.serialNumber = "123     ";
    w.location = "AB        ";
    r = ReadSerial(PagerModel::Miraldos, ComposeReadReply(PagerModel::Miraldos, w));
    EXPECT_EQ(r.update.serialNumber, "123");
    EXPECT_EQ(r.update.locationNumber, "AB        ");

    // Dealer access leaves serial and location empty but still fills the other fields, such as the
    // frequency.
    r = ReadSerial(PagerModel::Miraldos, ComposeReadReply(PagerModel::Miraldos, Stored()), AccessLevel::Dealer);
    ASSERT_EQ(r.outcome, ReadOutcome::Success);
    EXPECT_EQ(r.update.serialNumber, "");
    EXPECT_EQ(r.update.locationNumber, "");
    EXPECT_EQ(r.update.frequency, "4575750");
}

TEST(ReadReply, MiraldosReplyWithoutLocationAndVoicePasses) {
    WireFields w = Stored();
    w.location.clear();
    w.voice.clear();
    const std::string body = ComposeReadReply(PagerModel::Miraldos, w);
    // Word 8, capcodes 63, B 2, F 8, S 9, M 2, A 4 and T 4: the reply stops right after the T
    // field.
    EXPECT_EQ(body.size(), 8u + 63 + 2 + 8 + 9 + 2 + 4 + 4);
    const ReadResult r = ReadSerial(PagerModel::Miraldos, body, AccessLevel::Master);
    ASSERT_EQ(r.outcome, ReadOutcome::Success);
    EXPECT_EQ(r.update.locationNumber, "");
    // A missing voice field shows the same message as voice code 1.
    EXPECT_EQ(r.update.voiceMessage, "Thank you for waiting.  Please return to the host for seating.");
    // The others test the L marker.
    w = Stored();
    w.location.clear();
    const std::string torvek = ComposeReadReply(PagerModel::Torvek, w);
    // Dropping the last eleven characters of a TORVEK reply must give DataError, where the
    // shortened MIRALDOS reply above was accepted.
    EXPECT_EQ(ReadSerial(PagerModel::Torvek, torvek.substr(0, torvek.size() - 11)).outcome, ReadOutcome::DataError);
}

TEST(ReadReply, ShortLocationFieldDoesNotBringItsLetter) {
    const std::string body = ComposeReadReply(PagerModel::Miraldos, Stored());
    const std::string cut = body.substr(0, body.size() - 2 - 8);  // "L12" is all that is left
    // The cut leaves the reply ending in "L01"; replacing the last character makes it "L02", and
    // the expected "02" shows the marker letter does not become part of the value.
    const ReadResult r = ReadSerial(PagerModel::Miraldos, cut.substr(0, cut.size() - 1) + "2");
    ASSERT_EQ(r.outcome, ReadOutcome::Success);
    EXPECT_EQ(r.update.locationNumber, "02");
}

TEST(ReadReply, ModelWordInsideALocationIsData) {
    WireFields w = Stored();
    // A location that starts with the model word must be read as field data, not as the start of
    // another reply.
    w.location = "TORVEK 1  ";
    const ReadResult r = ReadSerial(PagerModel::Torvek, ComposeReadReply(PagerModel::Torvek, w));
    ASSERT_EQ(r.outcome, ReadOutcome::Success);
    EXPECT_EQ(r.update.locationNumber, "TORVEK 1  ");
}

TEST(ReadReply, Outcomes) {
    const std::string good = ComposeReadReply(PagerModel::Miraldos, Stored());
    // Everything after the eight-letter MIRALDOS word.
    const std::string fieldsOnly = good.substr(8);
    std::string badMarker = good;
    // Offset 8 + 63 lands just past the word and the seven capcodes.
    badMarker[8 + 63] = 'X';  // B -> X
    const struct {
        const char* name;
        std::string serial;
        std::string hid;
        ReadOutcome outcome;
        const char* message;
        bool fills;  // the parser's markers validate: the page is filled, whatever the outcome
    } cases[] = {
        {"nothing", "", "", ReadOutcome::NoReply, "Please confirm 'Zig'", false},
        {"no SOH", good + "\x03\x04", "", ReadOutcome::NoReply, "Please confirm 'Zig'", false},
        {"no SOH, no model word", fieldsOnly + "\x03\x04", "", ReadOutcome::NoReply, "Please confirm 'Zig'", true},
        {"wrong model", Frame(ComposeReadReply(PagerModel::Torvek, Stored())), "", ReadOutcome::WrongModel,
         "Not a MIRALDOS", false},
        {"lower-case word", Frame("miraldos" + fieldsOnly), "", ReadOutcome::WrongModel, "Not a MIRALDOS", false},
        {"no model word", Frame(fieldsOnly), "", ReadOutcome::WrongModel, "Not a MIRALDOS", true},
        {"model word only", Frame("MIRALDOS"), "", ReadOutcome::Empty, "Read failed - Data is empty", false},
        {"wrong marker", Frame(badMarker), "", ReadOutcome::DataError, "Read failed - Data error", false},
        {"cut inside the capcodes", Frame(good.substr(0, 40)), "", ReadOutcome::DataError, "Read failed - Data error",
         false},
        {"cut before T", Frame(good.substr(0, 8 + 63 + 2 + 8 + 9 + 2 + 4)), "", ReadOutcome::DataError,
         "Read failed - Data error", false},
        {"far too long", Frame(good + std::string(5000, 'Z')), "", ReadOutcome::Success, "Successfully read.", true},
        {"split frames", "\x01" + good.substr(0, 50) + "\x03\x04\x01" + good.substr(50) + "\x03\x04", "",
         ReadOutcome::Success, "Successfully read.", true},
        {"HID accumulator", "", good, ReadOutcome::Success, "Successfully read.", true},
        {"HID wrong model", "", "ZUNOVEX" + fieldsOnly, ReadOutcome::WrongModel, "Not a MIRALDOS", false},
        {"HID without model word", "", fieldsOnly, ReadOutcome::WrongModel, "Not a MIRALDOS", true},
    };
    // The update from a clean read; every row that fills must produce exactly this.
    const PageUpdate filled = ReadSerial(PagerModel::Miraldos, good).update;
    ASSERT_NE(filled, PageUpdate{});
    for (const auto& c : cases) {
        // The serial and HID buffers are passed unframed here, so each row controls its own
        // framing, split frames and missing SOH included.
        const ReadResult r = ParseReadReply(PagerModel::Miraldos, c.serial, c.hid, AccessLevel::Master);
        EXPECT_EQ(r.outcome, c.outcome) << c.name;
        EXPECT_EQ(r.message, c.message) << c.name;
        // readSucceeded follows the markers, not the outcome: "no SOH, no model word" fills the
        // page yet reports NoReply.
        EXPECT_EQ(r.readSucceeded, c.fills) << c.name;
        // A row that does not fill must leave PageUpdate at its default, with no partial values.
        EXPECT_EQ(r.update, c.fills ? filled : PageUpdate{}) << c.name;
    }
}

TEST(ReadReply, CutFieldsShortOrEmptyPastTheEnd) {
    // A PELLWIN body cut inside capcode 2 gives the first field whole, the second one short, and
    // empty strings for the rest.
    const std::vector<std::string> fields = CutReadFields(PagerModel::Pellwin, "C10089984C2008");
    ASSERT_EQ(fields.size(), 15u);
    EXPECT_EQ(fields[0], "C10089984");
    EXPECT_EQ(fields[1], "C2008");
    for (std::size_t i = 2; i < fields.size(); ++i) EXPECT_EQ(fields[i], "") << i;
    // An empty body still yields every field slot: 16 for ZUNOVEX and TORVEK, against 15 for
    // PELLWIN.
    EXPECT_EQ(CutReadFields(PagerModel::Zunovex, "").size(), 16u);
    EXPECT_EQ(CutReadFields(PagerModel::Torvek, "").size(), 16u);
}

// WRITE then READ through the simulator's store gives the page back what it sent.
TEST(ReadReply, RoundTripThroughTheWriteFrames) {
    for (PagerModel model : kAllModels) {
        PagerSettings s;
        s.capcodes = {"0129984", "0120336", "0120000", "0129992", "0129952", "0129960", "0128000"};
        s.baudRate = "1200 Bps";
        s.frequency = "4601250";
        s.serialNumber = "87654321";
        s.multiple = "+8";
        s.alert = "Flash / Beep";
        s.alertTime = "180 sec";
        s.locationNumber = "Hall 2";
        s.increase = "none";
        // Only TORVEK gets a mode to send; the other models get "none".
        s.systemMode = model == PagerModel::Torvek ? "VANTO-DESK" : "none";
        s.voiceMessage = "Please come to the reception desk.";
        // The settings converted to wire fields for Master access, with the fields member
        // dereferenced directly.
        const WireFields sent = *ToWireFields(model, s, AccessLevel::Master).fields;
        WireFields stored;
        // Both write frame bodies are built from the sent fields and parsed back into stored;
        // frame 2 uses the model's layout for the current firmware generation.
        ASSERT_TRUE(ParseWriteFrame1Body(WriteFrame1Body(sent), stored));
        ASSERT_TRUE(ParseWriteFrame2Body(model, WriteFrame2Body(Frame2LayoutOf(model, FirmwareGeneration::Current), sent),
                                         stored));
        const ReadResult r = ReadSerial(model, ComposeReadReply(model, stored));
        ASSERT_EQ(r.outcome, ReadOutcome::Success) << TraitsOf(model).word;
        const PageUpdate& u = r.update;
        for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(u.capcodes[i], s.capcodes[i]);
        EXPECT_EQ(u.baudRate, s.baudRate);
        EXPECT_EQ(u.frequency, s.frequency);
        EXPECT_EQ(u.serialNumber, s.serialNumber);
        EXPECT_EQ(u.multiple, s.multiple);
        EXPECT_EQ(u.alert, s.alert);
        EXPECT_EQ(u.alertTime, s.alertTime);
        // The location comes back padded with blanks to ten characters: "Hall 2" plus four blanks.
        EXPECT_EQ(u.locationNumber, "Hall 2    ");
        // Capcode 2 of 0120336 with multiple "+8" decodes to base 012 and pager 42 on every model.
        EXPECT_EQ(u.baseId, "012") << TraitsOf(model).word;
        EXPECT_EQ(u.pagerNumber, "42") << TraitsOf(model).word;
        if (model == PagerModel::Miraldos) { EXPECT_EQ(u.voiceMessage, s.voiceMessage); }
        if (model == PagerModel::Torvek) { EXPECT_EQ(u.systemMode, "VANTO-DESK"); }
    }
}

}  // namespace
