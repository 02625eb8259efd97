// The checks before WRITE and SAVE: each page's and action's list, its messages and its order.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "protocol/Checks.h"
#include "support/TestSupport.h"

namespace {

using Change = std::function<void(PagerSettings&)>;

// Bit flags: kBoth is kWrite | kSave, and RunRows tests each bit separately.
enum Actions { kWrite = 1, kSave = 2, kBoth = 3 };

// Each row is run once for every listed model and every action whose bit is set. expected is the
// first message Validate should return, or nullopt for no message.
struct Row {
    std::string what;
    std::vector<std::string> models;
    int actions;
    Change change;
    std::optional<std::string> expected;
};

const std::vector<std::string> kAll = {"MIRALDOS", "TORVEK", "PELLWIN", "ZUNOVEX"};

// Every run starts from ValidPage for that model, which the first row of the frequency test shows
// passes unchanged. Changes from one run therefore never carry into the next.
void RunRows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        for (const std::string& model : row.models) {
            for (CheckAction action : {CheckAction::Write, CheckAction::Save}) {
                if (!(row.actions & (action == CheckAction::Write ? kWrite : kSave))) continue;
                SCOPED_TRACE(model + (action == CheckAction::Write ? " WRITE: " : " SAVE: ") + row.what);
                PagerSettings s = ValidPage(model);
                row.change(s);
                // The value from ModelFromWord is dereferenced without a check, so every word in a
                // row must name a model.
                EXPECT_EQ(Validate(*ModelFromWord(model), action, s), row.expected);
            }
        }
    }
}

Change Frequency(std::string f) { return [f](PagerSettings& s) { s.frequency = f; }; }
Change Pager(std::string p) { return [p](PagerSettings& s) { s.pagerNumber = p; }; }
Change Location(std::string l) { return [l](PagerSettings& s) { s.locationNumber = l; }; }
// n counts from 1. The Multiple is set as well, because whether the multiple-of-8 check applies
// depends on it.
Change Capcode(int n, std::string c, std::string multiple = "+8") {
    return [n, c, multiple](PagerSettings& s) {
        s.capcodes[n - 1] = c;
        s.multiple = multiple;
    };
}
// Marks the capcodes as typed, since some range checks below apply only to typed values. A mode of
// "none" leaves the page's own system mode unchanged.
Change TypedCapcode2(std::string c, std::string multiple, std::string mode = "none") {
    return [c, multiple, mode](PagerSettings& s) {
        s.capcodes[1] = c;
        s.multiple = multiple;
        s.manualCapcodes = true;
        if (mode != "none") s.systemMode = mode;
    };
}

// The dot is dropped before the digits are counted: "457.5750" gives seven digits and passes,
// while "457.57" gives five and is reported as missing. In these rows the range is 420.0000 to
// 470.0000, with both ends included.
TEST(Checks, FrequencyPresenceAndRange) {
    const std::string range = "Please confirm 'frequency Number'";
    const std::string present = "Enter contents 'Frequency'.";
    RunRows({
        {"valid page", kAll, kBoth, [](PagerSettings&) {}, std::nullopt},
        {"with a dot", kAll, kBoth, Frequency("457.5750"), std::nullopt},
        {"short once the dot is gone", kAll, kBoth, Frequency("457.57"), present},
        {"empty", kAll, kBoth, Frequency(""), present},
        {"eight digits", kAll, kBoth, Frequency("45757500"), present},
        {"below", kAll, kBoth, Frequency("419.9999"), range},
        {"above", kAll, kBoth, Frequency("470.0001"), range},
        {"lowest", kAll, kBoth, Frequency("420.0000"), std::nullopt},
        {"highest", kAll, kBoth, Frequency("470.0000"), std::nullopt},
    });
}

// The message quotes the zeros exactly as typed. Any other digit, as in "01", passes. ZUNOVEX
// WRITE alone spells 'Pager number' in lower case.
TEST(Checks, PagerNumberPresentAndNotZero) {
    const std::vector<std::string> notZunovex = {"MIRALDOS", "TORVEK", "PELLWIN"};
    RunRows({
        {"empty", notZunovex, kBoth, Pager(""), "Enter contents 'Pager Number'."},
        {"empty", {"ZUNOVEX"}, kSave, Pager(""), "Enter contents 'Pager Number'."},
        {"empty", {"ZUNOVEX"}, kWrite, Pager(""), "Enter contents 'Pager number'."},
        {"0", kAll, kBoth, Pager("0"), "Please confirm 'Pager Number' - Unable to enter '0'"},
        {"00", kAll, kBoth, Pager("00"), "Please confirm 'Pager Number' - Unable to enter '00'"},
        {"000", kAll, kBoth, Pager("000"), "Please confirm 'Pager Number' - Unable to enter '000'"},
        {"0000", kAll, kBoth, Pager("0000"), "Please confirm 'Pager Number' - Unable to enter '0000'"},
        {"01", kAll, kBoth, Pager("01"), std::nullopt},
        {"0010", kAll, kBoth, Pager("0010"), std::nullopt},
    });
}

// A capcode ending "0004" or "0044" is not a multiple of 8. These rows refuse it only under +8,
// apart from MIRALDOS SAVE on capcode 1. When several capcodes fail, C3 is reported before C4 and
// C4 before C2.
TEST(Checks, CapcodesMultipleOf8) {
    const std::vector<std::string> notMiraldos = {"TORVEK", "PELLWIN", "ZUNOVEX"};
    auto bad = [](int n) { return "Please confirm 'Capcode " + std::to_string(n) + "' - It is not a multiple of 8."; };
    RunRows({
        {"C3 ends 0004, +8", kAll, kBoth, Capcode(3, "0080004"), bad(3)},
        {"C3 ends 0004, +1", kAll, kBoth, Capcode(3, "0080004", "+1"), std::nullopt},
        {"C4 ends 0004, +8", kAll, kBoth, Capcode(4, "0080004"), bad(4)},
        {"C2 ends 0044, +8", kAll, kBoth, Capcode(2, "0080044"), bad(2)},
        {"C2 ends 0044, +1", kAll, kBoth, Capcode(2, "0080044", "+1"), std::nullopt},
        {"C1 ends 0004, +8", kAll, kBoth, Capcode(1, "0080004"), bad(1)},
        // MIRALDOS SAVE tests capcode 1 whatever the Multiple.
        {"C1 ends 0004, +1", {"MIRALDOS"}, kSave, Capcode(1, "0080004", "+1"), bad(1)},
        {"C1 ends 0004, +1", {"MIRALDOS"}, kWrite, Capcode(1, "0080004", "+1"), std::nullopt},
        {"C1 ends 0004, +1", notMiraldos, kBoth, Capcode(1, "0080004", "+1"), std::nullopt},
        {"order 3, 4, 2", kAll, kBoth,
         [](PagerSettings& s) {
             s.capcodes[1] = "0080044";
             s.capcodes[2] = "0080004";
             s.capcodes[3] = "0080004";
         },
         bad(3)},
        {"order 4 before 2", kAll, kBoth,
         [](PagerSettings& s) {
             s.capcodes[1] = "0080044";
             s.capcodes[3] = "0080004";
         },
         bad(4)},
    });
}

// In these rows typed MIRALDOS Base IDs 003 and 006 are refused, while the same 006 derived rather
// than typed passes. SAVE adds "-8 ", with its trailing blank, or "-1" to the message, and the
// text must match exactly. TORVEK's allowed range depends on the system mode: HME refuses 000 and
// 201, VANTO-DESK refuses 005 and 200, and VANTO-SERV takes 201.
TEST(Checks, Capcode2RangePerPageAndMode) {
    const std::string c2 = "Please confirm 'Capcode 2'";
    const std::vector<std::string> pellwins = {"PELLWIN", "ZUNOVEX"};
    RunRows({
        {"typed 006, +8", {"MIRALDOS"}, kSave, TypedCapcode2("0060040", "+8"), "Please confirm 'Capcode 2' -8 "},
        {"typed 006, +8", {"MIRALDOS"}, kWrite, TypedCapcode2("0060040", "+8"), c2},
        {"typed 003, +1", {"MIRALDOS"}, kSave, TypedCapcode2("0030005", "+1"), "Please confirm 'Capcode 2' -1"},
        {"typed 003, +1", {"MIRALDOS"}, kWrite, TypedCapcode2("0030005", "+1"), c2},
        {"typed 004, +8 (five-digit address)", {"MIRALDOS"}, kBoth, TypedCapcode2("0040040", "+8"), std::nullopt},
        {"derived 006, +8", {"MIRALDOS"}, kBoth, Capcode(2, "0060040"), std::nullopt},
        {"200", {"MIRALDOS"}, kBoth, Capcode(2, "2000040"), c2},
        {"199", {"MIRALDOS"}, kBoth, Capcode(2, "1990040"), std::nullopt},
        {"201 in HME", {"TORVEK"}, kBoth, TypedCapcode2("2010040", "+8", "HME"), c2},
        {"200 in HME", {"TORVEK"}, kBoth, TypedCapcode2("2000040", "+8", "HME"), std::nullopt},
        {"201 in VANTO-SERV", {"TORVEK"}, kBoth, TypedCapcode2("2010040", "+8", "VANTO-SERV"), std::nullopt},
        {"000 in HME", {"TORVEK"}, kBoth, TypedCapcode2("0000040", "+8", "HME"), c2},
        {"000 in VANTO-DESK", {"TORVEK"}, kBoth, TypedCapcode2("0000040", "+8", "VANTO-DESK"), std::nullopt},
        {"005 in VANTO-DESK", {"TORVEK"}, kBoth, TypedCapcode2("0050040", "+8", "VANTO-DESK"), c2},
        {"200 in VANTO-DESK", {"TORVEK"}, kBoth, TypedCapcode2("2000040", "+8", "VANTO-DESK"), c2},
        {"199 in VANTO-DESK", {"TORVEK"}, kBoth, TypedCapcode2("1990040", "+8", "VANTO-DESK"), std::nullopt},
        {"200", pellwins, kBoth, Capcode(2, "2000040"), std::nullopt},
        {"201", pellwins, kBoth, Capcode(2, "2010040"), c2},
    });
}

// Every capcode must have seven characters; six or eight give a message with no full stop. The
// lowest-numbered short capcode is reported first, so C3 wins over C6.
TEST(Checks, CapcodeLengths) {
    RunRows({
        {"six-digit C5", kAll, kBoth, Capcode(5, "008999"), "Enter contents 'Capcode 5'"},
        {"six-digit C7", kAll, kBoth, Capcode(7, "070800"), "Enter contents 'Capcode 7'"},
        {"first short one wins", kAll, kBoth,
         [](PagerSettings& s) {
             s.capcodes[2] = "008000";
             s.capcodes[5] = "00899";
         },
         "Enter contents 'Capcode 3'"},
        {"eight digits", kAll, kBoth, Capcode(6, "00899980"), "Enter contents 'Capcode 6'"},
    });
}

// Letters, digits, blanks, '-' and '#' pass, as does an empty value. Every byte below 0x20 is
// refused, as are the bytes of 0x80 and up that make accented or Korean text. 0x7F passes.
TEST(Checks, LocationCharacters) {
    const std::string refused = "Please confirm 'Location Number' - Only alphabet or number";
    RunRows({
        {"letters, digits, blanks, - and #", kAll, kBoth, Location("AB-12 #9 z"), std::nullopt},
        {"empty", kAll, kBoth, Location(""), std::nullopt},
        {"tab", kAll, kBoth, Location("A\tB"), refused},
        {"0x10", kAll, kBoth, Location("AB\x10"), refused},
        {"DEL passes", kAll, kBoth, Location("AB\x7F"), std::nullopt},
        {"accented letter", kAll, kBoth, Location("Caf\xC3\xA9"), refused},
        {"Korean blank", kAll, kBoth, Location("\xA1\xA1"), refused},
        {"line feed", kAll, kBoth, Location("12\n"), refused},
        {"0x0F", kAll, kBoth, Location("12\x0F"), refused},
    });
}

// The frame bytes SOH, ETX, EOT and NUL, and every other byte below 0x20, at the first, a middle
// and the last place of each text that goes into the frames; the value keeps its length, so only
// the byte is wrong. Typed, read or loaded alike, no such value passes.
TEST(Checks, ControlBytesInAnyFrameTextAreRefused) {
    const char bytes[] = {'\x00', '\x01', '\x03', '\x04', '\x0A', '\x1F'};
    // text returns a reference into the page, so the change made in each row lands in the real
    // field.
    struct Field {
        std::string name;
        std::function<std::string&(PagerSettings&)> text;
        std::string message;
    };
    std::vector<Field> fields;
    // Names and messages count capcodes from 1 while the array index counts from 0.
    for (int n = 1; n <= 7; ++n)
        fields.push_back({"C" + std::to_string(n), [n](PagerSettings& s) -> std::string& { return s.capcodes[n - 1]; },
                          "Please confirm 'Capcode " + std::to_string(n) + "' - Unable to enter a control character"});
    fields.push_back({"S", [](PagerSettings& s) -> std::string& { return s.serialNumber; },
                      "Please confirm 'Serial Number' - Only number"});
    fields.push_back({"L", [](PagerSettings& s) -> std::string& { return s.locationNumber; },
                      "Please confirm 'Location Number' - Only alphabet or number"});
    std::vector<Row> rows;
    for (const Field& field : fields) {
        for (char byte : bytes) {
            for (const char* place : {"first", "middle", "last"}) {
                const std::string what = field.name + " byte " + std::to_string(int(byte)) + " " + place;
                // place points at a string literal, which lives for the whole program, so the
                // captured pointer stays valid until RunRows runs the lambda.
                rows.push_back({what, kAll, kBoth, [field, byte, place](PagerSettings& s) {
                                    std::string& text = field.text(s);
                                    // 'f' picks index 0, 'm' picks the middle at size/2, and
                                    // anything else picks the last index. This assumes ValidPage
                                    // gives each of these texts at least one character.
                                    const std::size_t at = place[0] == 'f' ? 0 : place[0] == 'm' ? text.size() / 2 : text.size() - 1;
                                    // The byte is replaced, not inserted, so a length check cannot
                                    // be what rejects the value.
                                    text[at] = byte;
                                },
                                field.message});
            }
        }
    }
    RunRows(rows);
    // The message names the first capcode that holds one.
    RunRows({{"C3 and C6", kAll, kBoth,
              [](PagerSettings& s) {
                  s.capcodes[5] = "\x03\x04\x01READ";
                  // The explicit length of 7 keeps the embedded NUL; built from the literal alone,
                  // the string would end at "008".
                  s.capcodes[2] = std::string("008\0" "000", 7);
              },
              "Please confirm 'Capcode 3' - Unable to enter a control character"}});
}

// The serial number's field takes digits only, at most eight; fewer go out padded with blanks.
TEST(Checks, SerialNumberDigitsOnly) {
    auto serial = [](std::string text) { return [text](PagerSettings& s) { s.serialNumber = text; }; };
    const std::string refused = "Please confirm 'Serial Number' - Only number";
    // Empty passes, and so do fewer than eight digits. Any byte that is not a digit, high bytes
    // included, gives the one refusal.
    RunRows({
        {"eight digits", kAll, kBoth, serial("00000000"), std::nullopt},
        {"three digits", kAll, kBoth, serial("123"), std::nullopt},
        {"empty (dealer level)", kAll, kBoth, serial(""), std::nullopt},
        {"byte 0x80", kAll, kBoth, serial("1234567\x80"), refused},
        {"byte 0xFF", kAll, kBoth, serial("\xFF"), refused},
        {"letter", kAll, kBoth, serial("1234S678"), refused},
        {"blank", kAll, kBoth, serial("1234 678"), refused},
        {"minus", kAll, kBoth, serial("-1234567"), refused},
    });
}

// The check order depends on both the model and the action. With a low frequency and no Pager
// Number, TORVEK SAVE reports the range first while TORVEK WRITE reports the empty Pager Number
// first. Each row's two faults pin one pair of checks.
TEST(Checks, FirstFailureInThePageOrder) {
    auto lowFrequencyNoPager = [](PagerSettings& s) {
        // Seven digits that sit just below the range, so the presence check passes and only the
        // range check can fail.
        s.frequency = "4199999";
        s.pagerNumber = "";
    };
    auto zeroPagerBadLocation = [](PagerSettings& s) {
        s.pagerNumber = "0";
        s.locationNumber = "\xA1\xA1";
    };
    auto noPagerShortFrequency = [](PagerSettings& s) {
        s.pagerNumber = "";
        // Three digits, so the frequency fails its presence check rather than its range check.
        s.frequency = "457";
    };
    const std::string zero = "Please confirm 'Pager Number' - Unable to enter '0'";
    const std::string location = "Please confirm 'Location Number' - Only alphabet or number";
    RunRows({
        {"range before empty pager", {"TORVEK"}, kSave, lowFrequencyNoPager, "Please confirm 'frequency Number'"},
        {"empty pager before range", {"TORVEK"}, kWrite, lowFrequencyNoPager, "Enter contents 'Pager Number'."},
        {"empty pager before range", {"MIRALDOS", "PELLWIN"}, kBoth, lowFrequencyNoPager,
         "Enter contents 'Pager Number'."},
        {"zero before location", {"MIRALDOS"}, kWrite, zeroPagerBadLocation, zero},
        {"location before zero", {"MIRALDOS"}, kSave, zeroPagerBadLocation, location},
        {"location before zero", {"TORVEK", "PELLWIN", "ZUNOVEX"}, kBoth, zeroPagerBadLocation, location},
        {"pager before frequency", {"ZUNOVEX"}, kWrite, noPagerShortFrequency, "Enter contents 'Pager number'."},
        {"frequency before pager", {"ZUNOVEX"}, kSave, noPagerShortFrequency, "Enter contents 'Frequency'."},
        {"frequency before pager", {"MIRALDOS", "TORVEK", "PELLWIN"}, kBoth, noPagerShortFrequency,
         "Enter contents 'Frequency'."},
        {"C2 multiple before C2 range", {"PELLWIN"}, kBoth, Capcode(2, "2010044"),
         "Please confirm 'Capcode 2' - It is not a multiple of 8."},
        {"C2 range before frequency range", kAll, kBoth,
         [](PagerSettings& s) {
             // Base ID 201 in HME is out of range, while the last four digits 0040 are a multiple
             // of 8. Only the range check can fail for capcode 2, which puts it ahead of the
             // frequency range.
             s.capcodes[1] = "2010040";
             s.systemMode = "HME";
             s.frequency = "4700001";
         },
         "Please confirm 'Capcode 2'"},
        {"frequency range before lengths", kAll, kBoth,
         [](PagerSettings& s) {
             s.frequency = "4700001";
             s.capcodes[6] = "070800";
         },
         "Please confirm 'frequency Number'"},
        {"lengths before location", kAll, kBoth,
         [](PagerSettings& s) {
             s.capcodes[6] = "070800";
             s.locationNumber = "\xFF";
         },
         "Enter contents 'Capcode 7'"},
    });
}

TEST(Checks, ReadAndLoadCheckNothing) {
    // The page breaks three checks at once: empty frequency, zero Pager Number and a non-ASCII
    // Location.
    PagerSettings broken = ValidPage("PELLWIN");
    broken.frequency = "";
    broken.pagerNumber = "0";
    broken.locationNumber = "\xC3\xA9";
    for (PagerModel model : kPagerModels) {
        EXPECT_EQ(Validate(model, CheckAction::Read, broken), std::nullopt) << ModelWord(model);
        EXPECT_EQ(Validate(model, CheckAction::Load, broken), std::nullopt) << ModelWord(model);
        // SAVE refuses the same page, so the nullopt results for Read and Load come from the
        // action, not from a page that happens to pass.
        EXPECT_TRUE(Validate(model, CheckAction::Save, broken).has_value()) << ModelWord(model);
    }
}

}  // namespace
