/*
 * Tests the pager settings text file in both directions. ComposeSettingsTextFile must turn the
 * worked page into an exact 19-line CR LF file, and each model's single lines are checked on their
 * own. ParseSettingsTextFile must turn such files back into a PageUpdate, following rules for each
 * token, for each access level and for separators. Every refused file must leave the update equal
 * to an empty PageUpdate and report a fixed outcome and message. WorkedExample and kWorkedFile are
 * the shared fixture: most cases copy one of them and change a single value through WithToken or
 * WithValue. A last group checks the tokenizer SettingsFileTokens directly.
 */
#include <gtest/gtest.h>

#include "protocol/SettingsTextFile.h"

namespace {

// The four models that the round-trip and control-byte tests loop over.
const PagerModel kAllModels[] = {PagerModel::Miraldos, PagerModel::Torvek, PagerModel::Pellwin, PagerModel::Zunovex};

// Builds the page whose Miraldos file is kWorkedFile. Each case edits its own copy, so the case
// differs from the fixture only in the value under test.
PagerSettings WorkedExample() {
    PagerSettings s;
    // Seven capcodes, index 0 to 6, which become lines C1 to C7 in that order.
    s.capcodes = {"0089984", "0080040", "0080000", "0089992", "0089999", "0089998", "0708000"};
    s.baseId = "008";
    s.pagerNumber = "5";
    // Compared with kWorkedFile: multiple "+8" is written as M8, increase "+1" as I1, "512 Bps" as
    // B5, "Vibe Only" as AV__, "8 sec" as T008 and this voice message as V0.
    s.multiple = "+8";
    s.increase = "+1";
    s.baudRate = "512 Bps";
    s.frequency = "4575750";
    s.serialNumber = "12345678";
    s.alert = "Vibe Only";
    s.alertTime = "8 sec";
    s.locationNumber = "0123456789";
    s.voiceMessage = "Thank you for waiting.  Please return to the host for seating.";
    // With systemMode "none" the Miraldos file has no mode line. The file ends with Base:008 from
    // baseId and Address:5 from pagerNumber.
    s.systemMode = "none";
    return s;
}

// The model word followed by 18 key lines, each ended by CR LF, for 19 lines in all. The parse
// tests below also use it as their base file.
const std::string kWorkedFile =
    "MIRALDOS\r\nC10089984\r\nC20080040\r\nC30080000\r\nC40089992\r\nC50089999\r\nC60089998\r\nC70708000\r\n"
    "B5\r\nF4575750\r\nS12345678\r\nM8\r\nAV__\r\nT008\r\nL0123456789\r\nV0\r\nI1\r\nBase:008\r\nAddress:5\r\n";

// Returns count copies of the two-byte pair that the cases call a double-width blank. Location
// values are padded to ten places with it, so "12" is followed by Pairs(8) and an empty location
// becomes Pairs(10).
std::string Pairs(int count) {
    std::string pairs;
    for (int i = 0; i < count; ++i) pairs += "\xA1\xA1";
    return pairs;
}

// The whole composed file must match kWorkedFile byte for byte, line ends included.
TEST(SettingsTextFile, WorkedMiraldosFileByteForByte) {
    EXPECT_EQ(ComposeSettingsTextFile(PagerModel::Miraldos, WorkedExample()), kWorkedFile);
}

// Each case edits the worked page, composes it for its model and compares a single line of the
// result.
TEST(SettingsTextFile, ComposedLines) {
    struct Case {
        const char* name;
        PagerModel model;
        void (*edit)(PagerSettings&);
        std::size_t line;  // counted from 1
        std::string text;
    } cases[] = {
        {"location 12 and eight double-width blanks", PagerModel::Miraldos,
         [](PagerSettings& s) { s.locationNumber = "12"; }, 15, "L12" + Pairs(8)},
        {"empty location", PagerModel::Miraldos, [](PagerSettings& s) { s.locationNumber = ""; }, 15, "L" + Pairs(10)},
        {"location with a blank and a tab", PagerModel::Pellwin,
         [](PagerSettings& s) { s.locationNumber = "A B\tC"; }, 16, "LA" + Pairs(1) + "B" + Pairs(1) + "C" + Pairs(5)},
        {"dealer's empty serial number trails blanks", PagerModel::Miraldos,
         [](PagerSettings& s) { s.serialNumber = ""; }, 11, "S        "},
        {"frequency without its dot", PagerModel::Miraldos, [](PagerSettings& s) { s.frequency = "457.5750"; }, 10,
         "F4575750"},
        {"Vibe / Beep", PagerModel::Miraldos, [](PagerSettings& s) { s.alert = "Vibe / Beep"; }, 13, "AVB_"},
        {"no alert selected: key alone", PagerModel::Miraldos, [](PagerSettings& s) { s.alert = ""; }, 13, "A"},
        {"no voice selected: key alone", PagerModel::Miraldos, [](PagerSettings& s) { s.voiceMessage = ""; }, 16, "V"},
        {"fourth voice message", PagerModel::Miraldos,
         [](PagerSettings& s) { s.voiceMessage = "Please come to the reception desk."; }, 16, "V3"},
        {"Increase none", PagerModel::Miraldos, [](PagerSettings& s) { s.increase = "none"; }, 17, "I0"},
        {"MIRALDOS typed capcodes store capcode 2's prefix", PagerModel::Miraldos,
         [](PagerSettings& s) { s.manualCapcodes = true; s.capcodes[1] = "0120040"; }, 18, "Base:012"},
        {"TORVEK stores the selected Base ID whatever the box", PagerModel::Torvek,
         [](PagerSettings& s) { s.manualCapcodes = true; s.capcodes[1] = "0120040"; s.systemMode = "HME"; }, 18,
         "Base:008"},
        {"TORVEK VANTO-DESK mode line", PagerModel::Torvek, [](PagerSettings& s) { s.systemMode = "VANTO-DESK"; }, 12,
         "OVD_"},
        {"TORVEK lines move down by one", PagerModel::Torvek, [](PagerSettings& s) { s.systemMode = "VANTO-DESK"; }, 16,
         "L0123456789"},
        {"PELLWIN mode line is always OHME", PagerModel::Pellwin, [](PagerSettings& s) { s.systemMode = ""; }, 12,
         "OHME"},
        {"PELLWIN 360 sec", PagerModel::Pellwin, [](PagerSettings& s) { s.alertTime = "360 sec"; }, 15, "T200"},
        {"pager number without blanks", PagerModel::Zunovex, [](PagerSettings& s) { s.pagerNumber = " 12 "; }, 19,
         "Address:12"},
    };
    // Every case starts again from a fresh copy of the worked page, so no edit carries over into
    // the next case.
    for (const Case& c : cases) {
        PagerSettings s = WorkedExample();
        // Models other than Miraldos start from the "Vibe / Beep" alert. This is set before the
        // edit, so a case can still replace it.
        if (c.model != PagerModel::Miraldos) s.alert = "Vibe / Beep";
        c.edit(s);
        const std::string bytes = ComposeSettingsTextFile(c.model, s);
        std::vector<std::string> lines;
        // Splits the file at each CR LF. Every line, the last one included, must end with CR LF; a
        // missing terminator fails the ASSERT instead of dropping the tail.
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t end = bytes.find("\r\n", at);
            ASSERT_NE(end, std::string::npos) << c.name;
            lines.push_back(bytes.substr(at, end - at));
            at = end + 2;
        }
        ASSERT_EQ(lines.size(), 19u) << c.name;
        EXPECT_EQ(lines[c.line - 1], c.text) << c.name;
    }
}

// Parsing the worked file as Master gives back every worked value. In a Miraldos file systemMode
// and multipleEnabled stay unset, not empty.
TEST(SettingsTextFile, WorkedFileLoadsBack) {
    const SettingsFileLoad load = ParseSettingsTextFile(PagerModel::Miraldos, kWorkedFile, AccessLevel::Master);
    ASSERT_EQ(load.outcome, LoadOutcome::Loaded);
    EXPECT_EQ(load.message, "Successfully Load");
    const PageUpdate& u = load.update;
    EXPECT_EQ(u.capcodes[0], "0089984");
    EXPECT_EQ(u.capcodes[6], "0708000");
    EXPECT_EQ(u.baudRate, "512 Bps");
    EXPECT_EQ(u.frequency, "4575750");
    EXPECT_EQ(u.serialNumber, "12345678");
    EXPECT_EQ(u.multiple, "+8");
    EXPECT_EQ(u.alert, "Vibe Only");
    EXPECT_EQ(u.alertTime, "8 sec");
    EXPECT_EQ(u.locationNumber, "0123456789");
    EXPECT_EQ(u.voiceMessage, "Thank you for waiting.  Please return to the host for seating.");
    EXPECT_EQ(u.increase, "+1");
    EXPECT_EQ(u.baseId, "008");
    EXPECT_EQ(u.pagerNumber, "5");
    EXPECT_FALSE(u.systemMode.has_value());
    EXPECT_FALSE(u.multipleEnabled.has_value());
}

// Composes and then parses a page for each model, using values other than the worked ones, so that
// each field's mapping is tested both ways.
TEST(SettingsTextFile, RoundTripEveryModel) {
    for (PagerModel model : kAllModels) {
        PagerSettings s = WorkedExample();
        s.baudRate = "1200 Bps";
        s.multiple = "+1";
        s.increase = "none";
        s.alert = "Flash / Beep";
        // Pellwin and Zunovex use "360 sec", which Pellwin writes as T200; the other models use
        // "Continuous".
        s.alertTime = model == PagerModel::Pellwin || model == PagerModel::Zunovex ? "360 sec" : "Continuous";
        s.locationNumber = "Hall L 2";
        // A short serial is not padded on the way back: "123" loads as "123".
        s.serialNumber = "123";
        s.baseId = "150";
        s.pagerNumber = "77";
        // Torvek gets a mode from its own set; the other models use "none".
        s.systemMode = model == PagerModel::Torvek ? "VANTO-MGR" : "none";
        s.voiceMessage = "Your order is ready.  Please return to the counter.";
        const SettingsFileLoad load =
            ParseSettingsTextFile(model, ComposeSettingsTextFile(model, s), AccessLevel::Master);
        ASSERT_EQ(load.outcome, LoadOutcome::Loaded) << TraitsOf(model).word;
        const PageUpdate& u = load.update;
        for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(u.capcodes[i], s.capcodes[i]);
        EXPECT_EQ(u.baudRate, s.baudRate);
        EXPECT_EQ(u.multiple, s.multiple);
        EXPECT_EQ(u.increase, s.increase);
        EXPECT_EQ(u.alert, s.alert);
        EXPECT_EQ(u.alertTime, s.alertTime);
        EXPECT_EQ(u.locationNumber, "Hall L 2  ");
        EXPECT_EQ(u.serialNumber, "123");
        EXPECT_EQ(u.baseId, "150");
        EXPECT_EQ(u.pagerNumber, "77");
        // Only the Miraldos layout carries a voice line, so only that model is checked for it.
        if (model == PagerModel::Miraldos) { EXPECT_EQ(u.voiceMessage, s.voiceMessage); }
        if (model == PagerModel::Torvek) { EXPECT_EQ(u.systemMode, "VANTO-MGR"); }
        // Pellwin and Zunovex files load their mode as "none", not as unset.
        if (model == PagerModel::Pellwin || model == PagerModel::Zunovex) { EXPECT_EQ(u.systemMode, "none"); }
    }
}

// A file of another model's layout with the given tokens in place of lines 12.. of the TORVEK layout.
std::string OtherModelFile(const char* word, const char* mode, const char* base) {
    return std::string(word) +
           "\nC10089984\nC20080040\nC30080000\nC40089992\nC50089999\nC60089998\nC70708000\nB5\nF4575750\nS12345678\n" +
           mode + "\nM8\nAV__\nT008\nL0123456789\nI1\n" + base + "\nAddress:5\n";
}

// Each case parses a file for one model and checks the mode text, Base ID and multipleEnabled that
// result. Base IDs outside the mode's list load as "": Torvek HME has no 000, VANTO-DESK has no
// 200, and Zunovex has neither 201 nor "1x". An unknown mode token such as OXXX, or OVKS on
// Zunovex, gives an empty mode. VANTO-SERV and VANTO-MGR load with multipleEnabled false, and
// Pellwin with Base 000 does too.
TEST(SettingsTextFile, ModeAndBaseRules) {
    const struct {
        PagerModel model;
        const char* word;
        const char* mode;
        const char* base;
        std::optional<std::string> modeText;
        std::string baseId;
        bool multipleEnabled;
    } cases[] = {
        {PagerModel::Torvek, "TORVEK", "OHME", "Base:001", "HME", "001", true},
        {PagerModel::Torvek, "TORVEK", "OHME", "Base:000", "HME", "", true},
        {PagerModel::Torvek, "TORVEK", "OVKS", "Base:000", "VANTO-SERV", "000", false},
        {PagerModel::Torvek, "TORVEK", "OVKM", "Base:200", "VANTO-MGR", "200", false},
        {PagerModel::Torvek, "TORVEK", "OVD_", "Base:199", "VANTO-DESK", "199", true},
        {PagerModel::Torvek, "TORVEK", "OVD_", "Base:200", "VANTO-DESK", "", true},
        {PagerModel::Torvek, "TORVEK", "OXXX", "Base:050", "", "050", false},
        {PagerModel::Pellwin, "PELLWIN", "OHME", "Base:000", "none", "000", false},
        {PagerModel::Pellwin, "PELLWIN", "OHME", "Base:123", "none", "123", true},
        {PagerModel::Zunovex, "ZUNOVEX", "OVKS", "Base:200", "", "200", true},
        {PagerModel::Zunovex, "ZUNOVEX", "OHME", "Base:201", "none", "", true},
        {PagerModel::Zunovex, "ZUNOVEX", "OHME", "Base:1x", "none", "", true},
    };
    // The file of every case must load, and all three results are checked each time.
    for (const auto& c : cases) {
        const SettingsFileLoad load = ParseSettingsTextFile(c.model, OtherModelFile(c.word, c.mode, c.base), AccessLevel::Master);
        ASSERT_EQ(load.outcome, LoadOutcome::Loaded) << c.word << c.mode << c.base;
        EXPECT_EQ(load.update.systemMode, c.modeText) << c.word << c.mode << c.base;
        EXPECT_EQ(load.update.baseId, c.baseId) << c.word << c.mode << c.base;
        EXPECT_EQ(load.update.multipleEnabled, c.multipleEnabled) << c.word << c.mode << c.base;
    }
}

// Replaces the first occurrence of from. from must be present, because a npos position makes
// std::string::replace throw out_of_range.
std::string WithToken(std::string file, std::string_view from, std::string_view to) {
    file.replace(file.find(from), from.size(), to);
    return file;
}

// Changes one token of the worked Miraldos file in each case and checks one field. An expected ""
// means the field was set to empty, which is different from leaving it unset.
TEST(SettingsTextFile, MiraldosTokenRules) {
    const struct {
        const char* name;
        std::string file;
        // A pointer to a PageUpdate member, so that one loop can check a different optional field
        // in each case.
        std::optional<std::string> PageUpdate::*field;
        std::optional<std::string> expected;
    } cases[] = {
        {"Base 000", WithToken(kWorkedFile, "Base:008", "Base:000"), &PageUpdate::baseId, "000"},
        {"Base 005 is the first entry too", WithToken(kWorkedFile, "Base:008", "Base:005"), &PageUpdate::baseId, "000"},
        {"Base 200 is not in the list", WithToken(kWorkedFile, "Base:008", "Base:200"), &PageUpdate::baseId, ""},
        {"empty Base", WithToken(kWorkedFile, "Base:008", "Base:"), &PageUpdate::baseId, ""},
        {"AlertTime: prefix", WithToken(kWorkedFile, "T008", "AlertTime:T015"), &PageUpdate::alertTime, "15 sec"},
        {"alert code of no list", WithToken(kWorkedFile, "AV__", "AXYZ"), &PageUpdate::alert, ""},
        {"alert time 200 is not MIRALDOS's", WithToken(kWorkedFile, "T008", "T200"), &PageUpdate::alertTime, ""},
        {"B7", WithToken(kWorkedFile, "B5", "B7"), &PageUpdate::baudRate, ""},
        {"B1", WithToken(kWorkedFile, "B5", "B1"), &PageUpdate::baudRate, "1200 Bps"},
        {"M3", WithToken(kWorkedFile, "M8", "M3"), &PageUpdate::multiple, ""},
        {"I anything but I1", WithToken(kWorkedFile, "I1", "I9"), &PageUpdate::increase, "none"},
        {"V9", WithToken(kWorkedFile, "V0", "V9"), &PageUpdate::voiceMessage, ""},
        {"V alone", WithToken(kWorkedFile, "V0", "V"), &PageUpdate::voiceMessage, ""},
        {"V3", WithToken(kWorkedFile, "V0", "V3"), &PageUpdate::voiceMessage, "Please come to the reception desk."},
        {"all-blank location", WithToken(kWorkedFile, "L0123456789", "L" + Pairs(10)), &PageUpdate::locationNumber, ""},
        {"location with blanks", WithToken(kWorkedFile, "L0123456789", "LAB" + Pairs(8)), &PageUpdate::locationNumber,
         "AB        "},
        {"dealer-saved serial loads empty", WithToken(kWorkedFile, "S12345678", "S        "),
         &PageUpdate::serialNumber, ""},
        {"long frequency keeps its last seven", WithToken(kWorkedFile, "F4575750", "F44575750"),
         &PageUpdate::frequency, "4575750"},
    };
    for (const auto& c : cases) {
        const SettingsFileLoad load = ParseSettingsTextFile(PagerModel::Miraldos, c.file, AccessLevel::Master);
        ASSERT_EQ(load.outcome, LoadOutcome::Loaded) << c.name;
        // Reads the case's field through its member pointer. Examples: "AlertTime:T015" loads as
        // "15 sec", and "F44575750" keeps its last seven digits.
        EXPECT_EQ(load.update.*c.field, c.expected) << c.name;
    }
}

// As Dealer, serial and location are passed over and stay unset, while the other fields, such as
// the pager number, still load.
TEST(SettingsTextFile, DealerPassesOverSerialAndLocation) {
    const SettingsFileLoad load = ParseSettingsTextFile(PagerModel::Miraldos, kWorkedFile, AccessLevel::Dealer);
    ASSERT_EQ(load.outcome, LoadOutcome::Loaded);
    EXPECT_FALSE(load.update.serialNumber.has_value());
    EXPECT_FALSE(load.update.locationNumber.has_value());
    EXPECT_EQ(load.update.pagerNumber, "5");
}

// Separators: any run of blanks must split tokens the way line ends do, and leading blank lines
// must be ignored.
TEST(SettingsTextFile, BlanksSeparateLikeLineEnds) {
    std::string oneLine = kWorkedFile;
    // Picks " \t" or "  " by the parity of the offset, so both kinds of blank appear. The search
    // restarts at the same offset, which is safe because the inserted text holds no CR LF.
    for (std::size_t at = oneLine.find("\r\n"); at != std::string::npos; at = oneLine.find("\r\n", at))
        oneLine.replace(at, 2, at % 2 ? " \t" : "  ");
    const SettingsFileLoad a = ParseSettingsTextFile(PagerModel::Miraldos, kWorkedFile, AccessLevel::Master);
    // Adds leading LFs and spaces to the one-line form. The update must equal the one parsed from
    // the normal file.
    const SettingsFileLoad b = ParseSettingsTextFile(PagerModel::Miraldos, "\n\n  " + oneLine, AccessLevel::Master);
    ASSERT_EQ(b.outcome, LoadOutcome::Loaded);
    EXPECT_EQ(a.update, b.update);
    // LF-only line ends, as a text-mode writer elsewhere would leave them.
    std::string lf = kWorkedFile;
    // Erases every CR. The search restarts at the same offset because the erase shifts the
    // following bytes left.
    for (std::size_t at = lf.find('\r'); at != std::string::npos; at = lf.find('\r', at)) lf.erase(at, 1);
    EXPECT_EQ(ParseSettingsTextFile(PagerModel::Miraldos, lf, AccessLevel::Master).update, a.update);
}

// Each refused file must report its outcome and message and leave the update equal to an empty
// PageUpdate. Wrong, lower-case or NUL-marked model words, empty input and binary content give
// NotThisModel. Fewer than 19 tokens gives Incomplete, a huge token gives Damaged, and input past
// kMaxSettingsFileSize gives TooLarge.
TEST(SettingsTextFile, RefusedFilesChangeNothing) {
    std::string binary;
    // 4096 bytes built by a fixed formula, used as binary content that must be refused as not a
    // ZUNOVEX.
    for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 131 + 7) % 256);
    // One token more than the 19 the layout has, to check that extra tokens are ignored.
    std::string twentyTokens = kWorkedFile + "EXTRA\r\n";
    const struct {
        const char* name;
        PagerModel model;
        std::string file;
        LoadOutcome outcome;
        const char* message;
    } cases[] = {
        {"MIRALDOS file on TORVEK", PagerModel::Torvek, kWorkedFile, LoadOutcome::NotThisModel, "This is not a TORVEK"},
        {"lower-case word", PagerModel::Miraldos, "miraldos" + kWorkedFile.substr(8), LoadOutcome::NotThisModel,
         "This is not a MIRALDOS"},
        {"word with a NUL", PagerModel::Miraldos, std::string("MIRALDOS\0", 9) + kWorkedFile.substr(8),
         LoadOutcome::NotThisModel, "This is not a MIRALDOS"},
        {"empty file", PagerModel::Pellwin, "", LoadOutcome::NotThisModel, "This is not a PELLWIN"},
        {"binary", PagerModel::Zunovex, binary, LoadOutcome::NotThisModel, "This is not a ZUNOVEX"},
        {"eighteen tokens", PagerModel::Miraldos, kWorkedFile.substr(0, kWorkedFile.find("Address:")),
         LoadOutcome::Incomplete, "Load failed - File is incomplete"},
        {"model word only", PagerModel::Miraldos, "MIRALDOS\r\n", LoadOutcome::Incomplete,
         "Load failed - File is incomplete"},
        {"a token thousands of bytes long", PagerModel::Miraldos,
         WithToken(kWorkedFile, "L0123456789", "L" + std::string(5000, '7')), LoadOutcome::Damaged,
         "Load failed - File is damaged"},
        {"larger than 64 KiB", PagerModel::Miraldos, kWorkedFile + std::string(kMaxSettingsFileSize, ' '),
         LoadOutcome::TooLarge, "Load failed - File is too large"},
    };
    // The size limit is reached by adding kMaxSettingsFileSize blanks to the worked file, so that
    // case is rejected before any token is judged.
    for (const auto& c : cases) {
        const SettingsFileLoad load = ParseSettingsTextFile(c.model, c.file, AccessLevel::Master);
        EXPECT_EQ(load.outcome, c.outcome) << c.name;
        EXPECT_EQ(load.message, c.message) << c.name;
        EXPECT_EQ(load.update, PageUpdate{}) << c.name;
    }
    // Tokens past the nineteenth are never read, however long.
    EXPECT_EQ(ParseSettingsTextFile(PagerModel::Miraldos, twentyTokens + std::string(60000, 'x'), AccessLevel::Master).outcome,
              LoadOutcome::Loaded);
}

// The file of `model` for the worked page, with the value behind `key` (a line of its own) replaced.
std::string WithValue(PagerModel model, const std::string& key, const std::string& value) {
    // Starts from the composed worked file for model and replaces the text from the end of key up
    // to the next CR LF. The key is matched only after a CR LF, so it must start a line. For "A"
    // the alert line is found first because it comes before "Address:".
    std::string file = ComposeSettingsTextFile(model, WorkedExample());
    const std::size_t at = file.find("\r\n" + key) + 2 + key.size();
    file.replace(at, file.find("\r\n", at) - at, value);
    return file;
}

// The frame bytes SOH, ETX, EOT, NUL and the other bytes below 0x20 never load, wherever they
// stand in a value that WRITE would send; a line end inside a value splits it, so the values after
// it stand behind the wrong keys. The CR LF line ends themselves are no part of any value.
TEST(SettingsTextFile, ControlBytesInAValueRefuseTheFile) {
    // One field to damage: the key that starts its line, the name the error message uses, and its
    // worked value.
    struct Field {
        std::string key;
        std::string name;
        std::string value;
    };
    std::vector<Field> fields;
    const PagerSettings worked = WorkedExample();
    // Keys C1 to C7 with the worked capcodes, named "Capcode 1" to "Capcode 7" in the messages.
    for (int n = 1; n <= 7; ++n)
        fields.push_back({"C" + std::to_string(n), "Capcode " + std::to_string(n), worked.capcodes[n - 1]});
    fields.push_back({"S", "Serial Number", worked.serialNumber});
    fields.push_back({"L", "Location Number", worked.locationNumber});
    // Runs every model, field, control byte, position and access level, so a control byte is
    // refused even in the serial and location that a Dealer load passes over.
    for (PagerModel model : kAllModels) {
        for (const Field& field : fields) {
            for (char byte : {'\x00', '\x01', '\x03', '\x04', '\x1F', '\x0A'}) {
                // Inserts at the start, the middle and just before the last character of the
                // value.
                for (std::size_t at : {std::size_t(0), field.value.size() / 2, field.value.size() - 1}) {
                    std::string value = field.value;
                    value.insert(at, 1, byte);
                    for (AccessLevel level : {AccessLevel::Master, AccessLevel::Dealer}) {
                        SCOPED_TRACE(std::string(TraitsOf(model).word) + " " + field.key + " byte " +
                                     std::to_string(int(byte)) + " at " + std::to_string(at) +
                                     (level == AccessLevel::Dealer ? " dealer" : ""));
                        const SettingsFileLoad load = ParseSettingsTextFile(model, WithValue(model, field.key, value), level);
                        // An LF splits the value into two lines, so the keys behind it no longer
                        // match and the file is Damaged. Every other byte below 0x20 gives
                        // BadValue with the field named.
                        if (byte == '\x0A') {
                            EXPECT_EQ(load.outcome, LoadOutcome::Damaged);
                            EXPECT_EQ(load.message, "Load failed - File is damaged");
                        } else {
                            EXPECT_EQ(load.outcome, LoadOutcome::BadValue);
                            EXPECT_EQ(load.message, "Load failed - '" + field.name + "' holds a control character");
                        }
                        EXPECT_EQ(load.update, PageUpdate{});
                    }
                }
            }
        }
    }
}

// Values that carry frame bytes, bytes that are not digits in a serial, or lines whose key is
// missing or split. None may load, and each must leave the update empty with the expected message.
TEST(SettingsTextFile, ValuesThatWouldBreakTheFramesOrTheirKeys) {
    const std::string control = "Load failed - 'Serial Number' holds a control character";
    const std::string notDigit = "Load failed - 'Serial Number' holds a character that is not a digit";
    const std::string damaged = "Load failed - File is damaged";
    const struct {
        const char* name;
        PagerModel model;
        std::string file;
        std::string message;
    } cases[] = {
        // A second frame "PORT" after a frame 2 ended early.
        {"S1 ETX EOT SOH PORT", PagerModel::Miraldos, WithValue(PagerModel::Miraldos, "S", "1\x03\x04\x01PORT"), control},
        // Seven bytes pass the capcode length check and would send a stray "READ" frame.
        {"C1 ETX EOT SOH READ", PagerModel::Torvek, WithValue(PagerModel::Torvek, "C1", "\x03\x04\x01READ"),
         "Load failed - 'Capcode 1' holds a control character"},
        {"NUL in the frequency", PagerModel::Pellwin, WithValue(PagerModel::Pellwin, "F", std::string("457\0" "750", 7)),
         "Load failed - 'Frequency' holds a control character"},
        {"SOH in the pager number", PagerModel::Zunovex, WithValue(PagerModel::Zunovex, "Address:", "5\x01"),
         "Load failed - 'Pager Number' holds a control character"},
        {"ESC in the alert", PagerModel::Miraldos, WithValue(PagerModel::Miraldos, "A", "V_\x1B_"),
         "Load failed - 'Alert' holds a control character"},
        {"serial byte 0x80", PagerModel::Miraldos, WithValue(PagerModel::Miraldos, "S", "1234567\x80"), notDigit},
        {"serial byte 0xFF", PagerModel::Torvek, WithValue(PagerModel::Torvek, "S", "\xFF"), notDigit},
        {"serial with a letter", PagerModel::Pellwin, WithValue(PagerModel::Pellwin, "S", "1234A678"), notDigit},
        {"serial with a double-width blank", PagerModel::Zunovex, WithValue(PagerModel::Zunovex, "S", "12\xA1\xA1"), notDigit},
        {"capcode line without its key", PagerModel::Miraldos, WithToken(kWorkedFile, "C20080040", "0080040"), damaged},
        {"baud line without its key", PagerModel::Miraldos, WithToken(kWorkedFile, "B5", "5"), damaged},
        {"Base line without its key", PagerModel::Miraldos, WithToken(kWorkedFile, "Base:008", "008"), damaged},
        {"a line end inside the Base line", PagerModel::Miraldos, WithToken(kWorkedFile, "Base:008", "Base:\n008"), damaged},
        {"a line end inside the mode line", PagerModel::Torvek, WithValue(PagerModel::Torvek, "O", "\nHME"), damaged},
    };
    // The outcome is only checked not to be Loaded; the message tells the cases apart.
    for (const auto& c : cases) {
        const SettingsFileLoad load = ParseSettingsTextFile(c.model, c.file, AccessLevel::Master);
        EXPECT_NE(load.outcome, LoadOutcome::Loaded) << c.name;
        EXPECT_EQ(load.message, c.message) << c.name;
        EXPECT_EQ(load.update, PageUpdate{}) << c.name;
    }
    // Digits, fewer of them, or none (a dealer's file) load as before.
    for (const char* serial : {"00000000", "123", "        "}) {
        const SettingsFileLoad load =
            ParseSettingsTextFile(PagerModel::Torvek, WithValue(PagerModel::Torvek, "S", serial), AccessLevel::Master);
        ASSERT_EQ(load.outcome, LoadOutcome::Loaded) << serial;
        EXPECT_EQ(load.update.serialNumber, std::string(serial).substr(0, std::string(serial).find(' '))) << serial;
    }
}

// Space, tab, CR, LF, VT and FF all separate tokens. The second argument caps how many tokens are
// returned. The A1 A1 pair does not separate, and input made only of blanks yields no tokens.
TEST(SettingsTextFile, TokenReader) {
    EXPECT_EQ(SettingsFileTokens(" a\tb\r\n\vc\fd ", 19), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(SettingsFileTokens("a b c", 2), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(SettingsFileTokens("L\xA1\xA1x", 19), (std::vector<std::string>{"L\xA1\xA1x"}));
    EXPECT_TRUE(SettingsFileTokens(" \r\n ", 19).empty());
}

}  // namespace
