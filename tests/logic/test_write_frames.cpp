/*
 * Checks the two write frames made from a page's settings. ToWireFields turns PagerSettings into
 * wire fields for a model and access level, WriteFrame1Body and WriteFrame2Body lay those fields
 * out, and Frame puts 0x01 before a body and 0x03 0x04 after it. The same bodies then go through
 * the simulator's parsers, which must store exactly what was sent and must leave the store alone
 * when they refuse a body. Refusals are checked too: a setting with no wire code for the model
 * names its list, and a text holding a control byte names its field.
 */
#include <gtest/gtest.h>

#include "protocol/Frames.h"
#include "protocol/WriteFrames.h"

namespace {

// Settings behind the byte-for-byte body below; the other tests start from them and change one or
// two fields. Traced into that body, capcode 7 becomes C70708000, "512 Bps" becomes B5, the
// frequency loses its dot as F4575750, "+8" becomes M8 and "Continuous" becomes T255.
PagerSettings MiraldosWorkedExample() {
    PagerSettings s;
    s.capcodes = {"0089984", "0080040", "0080000", "0089992", "0089999", "0089998", "0708000"};
    s.baudRate = "512 Bps";
    s.frequency = "457.5750";
    s.serialNumber = "12345678";
    s.multiple = "+8";
    s.alert = "Vibe / Flash / Beep";
    s.alertTime = "Continuous";
    s.locationNumber = "0123456789";
    s.voiceMessage = "Your order is ready. Please return at your convenience.";
    s.increase = "+1";
    s.systemMode = "none";
    return s;
}

// Starting point for TORVEK, PELLWIN and ZUNOVEX. In their expected bodies, "Vibe / Beep" shows up
// as AVB_ and "8 sec" as T008.
PagerSettings OtherModelExample() {
    PagerSettings s = MiraldosWorkedExample();
    s.alert = "Vibe / Beep";
    s.alertTime = "8 sec";
    s.voiceMessage = "none";
    return s;
}

// When ToWireFields refuses the settings, the test fails with the name of the list that had no
// code. The empty string returned then makes the caller's byte comparison fail as well, and no
// empty optional is dereferenced.
std::string Frame2(PagerModel model, const PagerSettings& s, FirmwareGeneration generation = FirmwareGeneration::Current,
                   AccessLevel access = AccessLevel::Master) {
    const WireFieldsResult wire = ToWireFields(model, s, access);
    EXPECT_TRUE(wire.fields.has_value()) << wire.listWithoutCode;
    if (!wire.fields) return {};
    return WriteFrame2Body(Frame2LayoutOf(model, generation), *wire.fields);
}

// The body has 51 bytes; with 0x01 before it and 0x03 0x04 after it, the frame has 54.
TEST(WriteFrames, WorkedFrame2IsByteForByte) {
    const std::string body = Frame2(PagerModel::Miraldos, MiraldosWorkedExample());
    EXPECT_EQ(body, "C70708000B5F4575750S12345678M8AVBLT255L0123456789V3");
    EXPECT_EQ(Frame(body), "\x01" + body + "\x03\x04");
    EXPECT_EQ(Frame(body).size(), 54u);
}

// Frame 1 is six 9-byte groups, each a tag from C1 to C6 followed by a 7-digit capcode: 54 bytes,
// or 57 framed. Capcode 7 goes in frame 2.
TEST(WriteFrames, Frame1CarriesCapcodes1To6) {
    const WireFieldsResult wire = ToWireFields(PagerModel::Miraldos, MiraldosWorkedExample(), AccessLevel::Master);
    ASSERT_TRUE(wire.fields);
    const std::string body = WriteFrame1Body(*wire.fields);
    EXPECT_EQ(body, "C10089984C20080040C30080000C40089992C50089999C60089998");
    EXPECT_EQ(Frame(body).size(), 57u);
}

struct Frame2Case {
    const char* name;
    PagerModel model;
    FirmwareGeneration generation;
    AccessLevel access;
    void (*edit)(PagerSettings&);
    const char* body;
};

TEST(WriteFrames, Frame2Variants) {
    const Frame2Case cases[] = {
        {"old MIRALDOS firmware drops L and V", PagerModel::Miraldos, FirmwareGeneration::Old, AccessLevel::Master,
         [](PagerSettings&) {}, "C70708000B5F4575750S12345678M8AVBLT255"},
        {"dealer replaces S and L", PagerModel::Miraldos, FirmwareGeneration::Current, AccessLevel::Dealer,
         [](PagerSettings& s) { s.serialNumber = ""; s.locationNumber = ""; },
         "C70708000B5F4575750S((((((((M8AVBLT255L((((((((((V3"},
        {"short serial and location padded with blanks", PagerModel::Miraldos, FirmwareGeneration::Current, AccessLevel::Master,
         [](PagerSettings& s) { s.serialNumber = "123"; s.locationNumber = "AB"; },
         "C70708000B5F4575750S123     M8AVBLT255LAB        V3"},
        {"over-long location cut to 10", PagerModel::Miraldos, FirmwareGeneration::Current, AccessLevel::Master,
         [](PagerSettings& s) { s.locationNumber = "0123456789XYZ"; s.baudRate = "1200 Bps"; s.multiple = "+1"; },
         "C70708000B1F4575750S12345678M1AVBLT255L0123456789V3"},
        {"no voice message selected sends V0", PagerModel::Miraldos, FirmwareGeneration::Current, AccessLevel::Master,
         [](PagerSettings& s) { s.voiceMessage = ""; s.alert = "Vibe / Flash / Voice"; },
         "C70708000B5F4575750S12345678M8AVSLT255L0123456789V0"},
        {"TORVEK VANTO-SERV sends VKS", PagerModel::Torvek, FirmwareGeneration::Current, AccessLevel::Master,
         [](PagerSettings& s) { s.systemMode = "VANTO-SERV"; },
         "C70708000B5F4575750S12345678OVKSM8AVB_T008L0123456789I1"},
        {"TORVEK VANTO-DESK, Increase none", PagerModel::Torvek, FirmwareGeneration::Old, AccessLevel::Master,
         [](PagerSettings& s) { s.systemMode = "VANTO-DESK"; s.increase = "none"; },
         "C70708000B5F4575750S12345678OVD_M8AVB_T008L0123456789I0"},
        {"PELLWIN 360 sec is T200 and O is always HME", PagerModel::Pellwin, FirmwareGeneration::Current, AccessLevel::Master,
         [](PagerSettings& s) { s.alertTime = "360 sec"; s.systemMode = ""; s.alert = "Vibe / Flash(C)"; },
         "C70708000B5F4575750S12345678OHMEM8AC__T200L0123456789I1"},
        {"ZUNOVEX dealer", PagerModel::Zunovex, FirmwareGeneration::Current, AccessLevel::Dealer,
         [](PagerSettings& s) { s.systemMode = "none"; },
         "C70708000B5F4575750S((((((((OHMEM8AVB_T008L((((((((((I1"},
    };
    for (const Frame2Case& c : cases) {
        PagerSettings s = c.model == PagerModel::Miraldos ? MiraldosWorkedExample() : OtherModelExample();
        c.edit(s);
        const std::string body = Frame2(c.model, s, c.generation, c.access);
        EXPECT_EQ(body, c.body) << c.name;
    }
    // The byte counts of the three layouts, framed.
    EXPECT_EQ(Frame(cases[0].body).size(), 41u);
    EXPECT_EQ(Frame(cases[5].body).size(), 58u);
}

// Only the exact codes V-00, E-00 and E-01 mean old firmware. Any other text counts as current,
// including an empty code, a lower-case letter or a trailing blank.
TEST(WriteFrames, FirmwareGenerationFromVersionCode) {
    for (const char* old : {"V-00", "E-00", "E-01"}) EXPECT_EQ(FirmwareGenerationOf(old), FirmwareGeneration::Old) << old;
    for (const char* current : {"", "V-0", "V-01", "E-02", "v-00", "V-00 "})
        EXPECT_EQ(FirmwareGenerationOf(current), FirmwareGeneration::Current) << current;
}

// Each row leaves one setting with no wire code for its model; the result must hold no fields and
// must name that list. A value can map on one model and not on another: "Vibe / Flash(C)" is AC__
// on PELLWIN but is refused on TORVEK, and "360 sec" is T200 on PELLWIN but is refused on
// MIRALDOS.
TEST(WriteFrames, ListWithoutWireCodeStopsTheFrame) {
    struct Case {
        PagerModel model;
        void (*edit)(PagerSettings&);
        const char* list;
    } cases[] = {
        {PagerModel::Miraldos, [](PagerSettings& s) { s.alert = ""; }, "Alert"},
        {PagerModel::Torvek, [](PagerSettings& s) { s.alert = "Vibe / Flash(C)"; s.systemMode = "HME"; }, "Alert"},
        {PagerModel::Torvek, [](PagerSettings& s) { s.systemMode = ""; }, "Mode"},
        {PagerModel::Miraldos, [](PagerSettings& s) { s.alertTime = "360 sec"; }, "Alert Time"},
        {PagerModel::Pellwin, [](PagerSettings& s) { s.baudRate = ""; }, "Baud Rate"},
        {PagerModel::Zunovex, [](PagerSettings& s) { s.multiple = ""; }, "Multiple"},
        {PagerModel::Zunovex, [](PagerSettings& s) { s.increase = ""; }, "Increase"},
    };
    for (const Case& c : cases) {
        PagerSettings s = c.model == PagerModel::Miraldos ? MiraldosWorkedExample() : OtherModelExample();
        c.edit(s);
        const WireFieldsResult wire = ToWireFields(c.model, s, AccessLevel::Master);
        EXPECT_FALSE(wire.fields.has_value()) << c.list;
        EXPECT_EQ(wire.listWithoutCode, c.list);
    }
    // MIRALDOS sends no I, so an empty Increase does not matter there.
    PagerSettings s = MiraldosWorkedExample();
    s.increase = "";
    EXPECT_TRUE(ToWireFields(PagerModel::Miraldos, s, AccessLevel::Master).fields.has_value());
}

// Past the checks a control byte cannot reach a text of the frames; should one get there, the
// fields are refused by name and no body is made.
TEST(WriteFrames, ATextWithAControlByteStopsTheFrame) {
    // Each row puts a control byte into one text field, at its start, middle or end. The Location
    // Number string is built with an explicit length of 10, so the embedded NUL stays in the value
    // instead of ending it.
    const struct {
        void (*edit)(PagerSettings&);
        const char* field;
    } cases[] = {
        {[](PagerSettings& s) { s.capcodes[0] = "\x03\x04\x01READ"; }, "Capcode 1"},
        {[](PagerSettings& s) { s.capcodes[6] = "070800\x1F"; }, "Capcode 7"},
        {[](PagerSettings& s) { s.frequency = "457.\x01" "750"; }, "Frequency"},
        {[](PagerSettings& s) { s.serialNumber = "1\x03\x04\x01PORT"; }, "Serial Number"},
        {[](PagerSettings& s) { s.locationNumber = std::string("01234\0" "6789", 10); }, "Location Number"},
    };
    for (PagerModel model : {PagerModel::Miraldos, PagerModel::Torvek}) {
        for (const auto& c : cases) {
            PagerSettings s = model == PagerModel::Miraldos ? MiraldosWorkedExample() : OtherModelExample();
            // TORVEK gets mode HME, so the control byte, and not a missing Mode code, is what
            // stops the frame; the empty listWithoutCode check confirms this.
            if (model == PagerModel::Torvek) s.systemMode = "HME";
            c.edit(s);
            const WireFieldsResult wire = ToWireFields(model, s, AccessLevel::Master);
            EXPECT_FALSE(wire.fields.has_value()) << c.field;
            EXPECT_EQ(wire.fieldWithControlByte, c.field);
            EXPECT_EQ(wire.listWithoutCode, "") << c.field;
        }
    }
    // The dealer level sends its own serial and location numbers, whatever the page holds.
    PagerSettings s = MiraldosWorkedExample();
    s.serialNumber = "1\x03\x04\x01PORT";
    s.locationNumber = "\x01";
    const WireFieldsResult dealer = ToWireFields(PagerModel::Miraldos, s, AccessLevel::Dealer);
    ASSERT_TRUE(dealer.fields.has_value());
    const std::string body = WriteFrame2Body(Frame2Layout::MiraldosCurrent, *dealer.fields);
    EXPECT_NE(body.find("S((((((((M8"), std::string::npos) << body;
    EXPECT_NE(body.find("L(((((((((("), std::string::npos) << body;
    // The replaced numbers leave no control byte anywhere in the dealer body.
    EXPECT_FALSE(HoldsControlByte(body)) << body;
}

// Each model's frame 1 and current frame 2 are parsed into one store, which must then equal the
// fields sent. The two-digit serial checks that short values survive the round trip. The location
// holding C7, B5 and F checks that field letters inside a value are not taken as the start of a
// field.
TEST(WriteFrames, SimulatorParsesWhatWriteSends) {
    for (PagerModel model : {PagerModel::Miraldos, PagerModel::Torvek, PagerModel::Pellwin, PagerModel::Zunovex}) {
        PagerSettings s = model == PagerModel::Miraldos ? MiraldosWorkedExample() : OtherModelExample();
        if (model == PagerModel::Torvek) s.systemMode = "VANTO-MGR";
        s.serialNumber = "12";
        s.locationNumber = "C7 B5 F";  // letters of the frame inside a value
        const WireFields sent = *ToWireFields(model, s, AccessLevel::Master).fields;
        WireFields stored;
        ASSERT_TRUE(ParseWriteFrame1Body(WriteFrame1Body(sent), stored));
        ASSERT_TRUE(ParseWriteFrame2Body(model, WriteFrame2Body(Frame2LayoutOf(model, FirmwareGeneration::Current), sent),
                                         stored));
        EXPECT_EQ(stored, sent) << TraitsOf(model).word;
    }
}

// The store already holds every field. An old-layout frame 2 carries neither location nor voice,
// so parsing it must clear both, while the capcodes and alert time come through as sent.
TEST(WriteFrames, OldFrame2LeavesNoLocationOrVoiceStored) {
    const WireFields sent = *ToWireFields(PagerModel::Miraldos, MiraldosWorkedExample(), AccessLevel::Master).fields;
    WireFields stored = sent;  // a pager that held a location and a voice before
    ASSERT_TRUE(ParseWriteFrame2Body(PagerModel::Miraldos, WriteFrame2Body(Frame2Layout::MiraldosOld, sent), stored));
    EXPECT_EQ(stored.capcodes, sent.capcodes);
    EXPECT_EQ(stored.alertTime, "255");
    EXPECT_EQ(stored.location, "");
    EXPECT_EQ(stored.voice, "");
}

TEST(WriteFrames, MalformedBodiesAreRefusedAndLeaveTheStoreAlone) {
    const std::string good = "C70708000B5F4575750S12345678M8AVBLT255L0123456789V3";
    const std::string bad[] = {
        "",
        good.substr(0, good.size() - 1),  // cut short
        good + "X",                       // one too many
        "C80708000B5F4575750S12345678M8AVBLT255L0123456789V3",  // wrong letter
        "C7708000B5F4575750S12345678M8AVBLT255L0123456789V3",   // six-digit capcode
        "C70708000B5F4575750S12345678OHMEM8AVBLT255L0123456789I1",  // another model's layout
    };
    // The alert is set first so that a store reset to defaults can be told apart from one left
    // untouched.
    WireFields stored;
    stored.alert = "V__";
    const WireFields before = stored;
    for (const std::string& body : bad) {
        EXPECT_FALSE(ParseWriteFrame2Body(PagerModel::Miraldos, body, stored)) << body;
        EXPECT_EQ(stored, before);
    }
    // A frame 1 with only five capcodes is refused, and so is a MIRALDOS body given to the TORVEK
    // parser.
    EXPECT_FALSE(ParseWriteFrame1Body("C10089984C20080040C30080000C40089992C50089999", stored));
    EXPECT_FALSE(ParseWriteFrame2Body(PagerModel::Torvek, good, stored));
}

}  // namespace
