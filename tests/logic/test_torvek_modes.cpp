// The TORVEK page's system modes: rows, pager ceilings, Mode and Multiple changes, lists.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "protocol/CapcodeRoutines.h"
#include "protocol/TorvekModes.h"
#include "support/TorvekModeRows.h"

namespace {

using Capcodes = std::array<std::string, 7>;

// Builds a Torvek page's capcode inputs. Increase is always "+1" and the capcodes are empty unless
// given.
CapcodeTexts Page(std::string mode, std::string base, std::string multiple, std::string pager, bool typed = false,
                  Capcodes capcodes = {}) {
    CapcodeTexts t;
    t.systemMode = std::move(mode);
    t.baseId = std::move(base);
    t.multiple = std::move(multiple);
    t.pagerNumber = std::move(pager);
    t.manualCapcodes = typed;
    t.increase = "+1";
    t.capcodes = std::move(capcodes);
    return t;
}

// Applies the writes to a copy of the page for the Torvek model and returns the result.
CapcodeTexts After(const CapcodeTexts& in, const CapcodeWrites& w) { return ApplyWrites(PagerModel::Torvek, in, w); }

// Every row of the mode table through the closing derivation of WRITE. The page reaches the same
// rows by the user's choices.
TEST(TorvekModes, EveryModeRowDerivesTheTableCapcodes) {
    // kTorvekModeRows lists each mode, Base ID, Multiple and pager number with the seven capcodes
    // and Multiple state that WRITE must leave.
    for (const TorvekModeRow& c : kTorvekModeRows) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.baseId + " " + c.multiple + " P" + c.pagerNumber);
        const CapcodeTexts in = Page(c.mode, c.baseId, c.multiple, c.pagerNumber);
        // AfterWrite gives the writes and After applies them. Base ID and pager number must come
        // out unchanged, and no message may be shown.
        const CapcodeWrites w = AfterWrite(PagerModel::Torvek, in);
        const CapcodeTexts out = After(in, w);
        EXPECT_EQ(out.capcodes, (Capcodes{c.capcodes[0], c.capcodes[1], c.capcodes[2], c.capcodes[3], c.capcodes[4],
                                          c.capcodes[5], c.capcodes[6]}));
        EXPECT_EQ(out.multiple, c.multipleAfter);
        EXPECT_EQ(w.multipleEnabled, c.multipleEnabled);
        EXPECT_EQ(out.baseId, c.baseId);
        EXPECT_EQ(out.pagerNumber, c.pagerNumber);
        EXPECT_FALSE(w.message.has_value());
    }
}

// Base "010" is picked in the HME list at entry 9, because that list starts at 001. The page is
// enabled and both running marks are cleared.
TEST(TorvekModes, DeriveCapcodesEndsWithPageEnabledAndClearedMarks) {
    CapcodeTexts in = Page("HME", "010", "+8", "5");
    in.multipleChangeRunning = true;
    in.justWritten = true;
    const CapcodeWrites w = DeriveCapcodes(PagerModel::Torvek, in);
    EXPECT_TRUE(w.setPageEnabled);
    EXPECT_EQ(w.multipleChangeRunning, false);
    EXPECT_EQ(w.justWritten, false);
    EXPECT_EQ(w.baseIdList, BaseIdList::TorvekHme);
    EXPECT_EQ(w.baseIdEntry, 9);
    // With typed capcodes it does nothing.
    in.manualCapcodes = true;
    const CapcodeWrites typed = DeriveCapcodes(PagerModel::Torvek, in);
    for (const auto& c : typed.capcodes) EXPECT_FALSE(c.has_value());
}

// typed is the pager number as entered. pagerShown is the value the page corrects it to, and none
// means it is left as typed.
struct PagerCase {
    const char* mode;
    const char* base;
    const char* multiple;
    const char* typed;
    bool readFilling;
    std::optional<std::string> pagerShown;
    const char* c2;
    std::optional<std::string> c4, c5, c6;  // none: not written
};

// The Pager Number change handler is UpdateCapcode2 alone.
TEST(TorvekModes, TypedPagerNumberMeetsTheModeCeilings) {
    // Each mode caps the pager number: VANTO-SERV and VANTO-MGR at 60, HME and VANTO-DESK at 1249
    // with +8, and VANTO-DESK at 5000 with +1. For example, HME at Base 010 with +8 and pager 1300
    // is lowered to 1249, and 1249 × 8 = 9992 gives capcode 2 "0109992". While READ fills there is
    // no cap: 1300 × 8 gives "01010400".
    const PagerCase cases[] = {
        {"VANTO-SERV", "050", "+1", "7", false, std::nullopt, "0509007", "0509107", "0509207", "0509307"},
        {"VANTO-SERV", "050", "+1", "75", false, "60", "0509060", "0509160", "0509260", "0509360"},
        {"VANTO-SERV", "050", "+1", "60", false, std::nullopt, "0509060", "0509160", "0509260", "0509360"},
        {"VANTO-MGR", "050", "+1", "61", false, "60", "0509060", "0509160", "0509260", "0509360"},
        {"VANTO-SERV", "000", "+8", "75", false, "60", "0000480", std::nullopt, std::nullopt, std::nullopt},
        {"VANTO-SERV", "200", "+8", "5", false, std::nullopt, "0072040", "2001040", "2002040", "2003040"},
        {"VANTO-SERV", "200", "+8", "75", false, "60", "0072480", "2001480", "2002480", "2003480"},
        {"VANTO-SERV", "050", "+1", "75", true, std::nullopt, "0509075", "0509175", "0509275", "0509375"},
        {"HME", "010", "+8", "1249", false, std::nullopt, "0109992", std::nullopt, std::nullopt, std::nullopt},
        {"HME", "010", "+8", "1300", false, "1249", "0109992", std::nullopt, std::nullopt, std::nullopt},
        {"HME", "010", "+8", "1300", true, std::nullopt, "01010400", std::nullopt, std::nullopt, std::nullopt},
        {"HME", "010", "+1", "6000", false, std::nullopt, "0106000", std::nullopt, std::nullopt, std::nullopt},
        {"VANTO-DESK", "050", "+8", "1250", false, "1249", "0509992", std::nullopt, std::nullopt, std::nullopt},
        {"VANTO-DESK", "050", "+1", "6000", false, "5000", "0505000", std::nullopt, std::nullopt, std::nullopt},
        {"VANTO-DESK", "000", "+8", "1300", false, "1249", "0009992", std::nullopt, std::nullopt, std::nullopt},
    };
    // Only capcodes 2, 4, 5 and 6 and the shown pager number are checked. Capcodes 4 to 6 are
    // written only for VANTO-SERV and VANTO-MGR with a Base other than 000.
    for (const PagerCase& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.base + " " + c.multiple + " typed " + c.typed +
                     (c.readFilling ? " while READ fills" : ""));
        CapcodeTexts in = Page(c.mode, c.base, c.multiple, c.typed);
        in.readFilling = c.readFilling;
        // Checks the writes returned by UpdateCapcode2 without applying them, so none means that
        // item was not written.
        const CapcodeWrites w = UpdateCapcode2(PagerModel::Torvek, in);
        EXPECT_EQ(w.pagerNumber, c.pagerShown);
        EXPECT_EQ(w.capcodes[1], c.c2);
        EXPECT_EQ(w.capcodes[3], c.c4);
        EXPECT_EQ(w.capcodes[4], c.c5);
        EXPECT_EQ(w.capcodes[5], c.c6);
    }
}

// The page as WRITE leaves it. The typed flag is set only afterwards, so the capcodes are derived
// first.
CapcodeTexts Shown(const char* mode, const char* base, const char* multiple, const char* pager, bool typed = false) {
    const CapcodeTexts in = Page(mode, base, multiple, pager);
    CapcodeTexts shown = After(in, AfterWrite(PagerModel::Torvek, in));
    shown.manualCapcodes = typed;
    return shown;
}

// Pagers 3000 and 1250 are both above the 1249 cap that +8 sets in HME. Changing from +1 to +8
// must warn, lower the pager to 1249 and derive all seven capcodes again.
TEST(TorvekModes, MultipleChangeAboveTheCeilingWarns) {
    for (const char* pager : {"3000", "1250"}) {
        SCOPED_TRACE(pager);
        CapcodeTexts in = Shown("HME", "010", "+1", pager);
        ASSERT_EQ(in.capcodes[1], std::string("010") + pager);
        in.multiple = "+8";
        const CapcodeWrites w = OnMultipleSelected(PagerModel::Torvek, in);
        const CapcodeTexts out = After(in, w);
        EXPECT_EQ(w.message, "Please confirm Multiple.");
        EXPECT_EQ(out.pagerNumber, "1249");
        EXPECT_EQ(out.capcodes, (Capcodes{"0107288", "0109992", "0100000", "0107296", "0107304", "0107312", "0708000"}));
        EXPECT_EQ(w.multipleChangeRunning, true);
    }
}

// With typed capcodes the capcodes stay as typed, and the pager and Base ID are taken from capcode
// 2. 16 / 8 gives pager 2 and prefix "008". 17 is not a multiple of 8, so the page warns and the
// pager stays "9".
TEST(TorvekModes, TypedCapcodesMultipleChangeFollowsCapcode2) {
    struct Case { const char* capcode2; const char* pager; std::optional<std::string> message; };
    for (const Case& c : {Case{"0080016", "2", std::nullopt}, Case{"0080017", "9", "Please confirm 'Capcode 2'"}}) {
        SCOPED_TRACE(c.capcode2);
        const Capcodes typed = {"0087288", c.capcode2, "0080000", "0087296", "0087304", "0087312", "0708000"};
        const CapcodeTexts in = Page("HME", "050", "+8", "9", true, typed);
        const CapcodeWrites w = OnMultipleSelected(PagerModel::Torvek, in);
        const CapcodeTexts out = After(in, w);
        EXPECT_EQ(out.capcodes, typed);
        EXPECT_EQ(out.pagerNumber, c.pager);
        EXPECT_EQ(w.message, c.message);
        EXPECT_EQ(out.baseId, "008");
    }
}

// While READ fills, ApplyMode leaves the Multiple and edit enabling unset and keeps capcode 2 as
// read. Once filling ends, Multiple is enabled.
TEST(TorvekModes, ReadFillingLeavesMultipleAndEnablingAlone) {
    CapcodeTexts in = Page("HME", "010", "+8", "5", false,
                           {"0107288", "0100040", "0100000", "0107296", "0107304", "0107312", "0708000"});
    in.readFilling = true;
    const CapcodeWrites w = ApplyMode(PagerModel::Torvek, in);
    EXPECT_FALSE(w.multipleEnabled.has_value());
    EXPECT_FALSE(w.capcodeEditsEnabled.has_value());
    EXPECT_EQ(After(in, w).capcodes[1], "0100040");
    in.readFilling = false;
    EXPECT_EQ(ApplyMode(PagerModel::Torvek, in).multipleEnabled, true);
}

// HME lists Base IDs 001 to 200. VANTO-SERV and VANTO-MGR start with 000 and then 008, skipping
// 001 to 007, and VANTO-DESK stops at 199. So value 8 is entry 1, value 7 has no entry, and 200 is
// entry 193. The mode "none" has no list.
TEST(TorvekModes, BaseIdListsPerMode) {
    struct Case { const char* mode; std::size_t size; const char* first; const char* second; const char* last; };
    for (const Case& c : {Case{"HME", 200, "001", "002", "200"}, Case{"VANTO-SERV", 194, "000", "008", "200"},
                          Case{"VANTO-MGR", 194, "000", "008", "200"}, Case{"VANTO-DESK", 193, "000", "008", "199"}}) {
        SCOPED_TRACE(c.mode);
        const auto entries = TorvekBaseIdEntries(c.mode);
        ASSERT_EQ(entries.size(), c.size);
        EXPECT_EQ(entries[0], c.first);
        EXPECT_EQ(entries[1], c.second);
        EXPECT_EQ(entries.back(), c.last);
    }
    struct Entry { const char* mode; long long value; std::optional<int> entry; };
    for (const Entry& e : {Entry{"HME", 1, 0}, Entry{"HME", 200, 199}, Entry{"HME", 0, std::nullopt},
                           Entry{"VANTO-SERV", 0, 0}, Entry{"VANTO-SERV", 8, 1}, Entry{"VANTO-SERV", 200, 193},
                           Entry{"VANTO-SERV", 7, std::nullopt}, Entry{"VANTO-DESK", 199, 192},
                           Entry{"VANTO-DESK", 200, std::nullopt}, Entry{"none", 8, std::nullopt}}) {
        EXPECT_EQ(TorvekBaseIdEntryOf(e.mode, e.value), e.entry) << e.mode << " " << e.value;
    }
    EXPECT_TRUE(TorvekBaseIdEntries("none").empty());
}

// Multiple is allowed in HME, and in VANTO-DESK only when capcode 2 is not in Base 000. VANTO-SERV
// and VANTO-MGR never allow it in these cases.
TEST(TorvekModes, MultipleEnablingRule) {
    struct Case { const char* mode; const char* capcode2; bool allowed; };
    for (const Case& c : {Case{"HME", "0010008", true}, Case{"VANTO-SERV", "0509007", false},
                          Case{"VANTO-MGR", "0000040", false}, Case{"VANTO-DESK", "0000040", false},
                          Case{"VANTO-DESK", "0500040", true}}) {
        EXPECT_EQ(TorvekMultipleAllowed(c.mode, c.capcode2), c.allowed) << c.mode << " " << c.capcode2;
    }
}

// An empty mode makes each of the four handlers write no Base ID list and no capcode.
TEST(TorvekModes, UnknownModeWritesNothing) {
    const CapcodeTexts in = Page("", "010", "+8", "5");
    const PagerModel torvek = PagerModel::Torvek;
    for (const CapcodeWrites& w : {ApplyMode(torvek, in), DeriveCapcodes(torvek, in), UpdateCapcode2(torvek, in),
                                   SwitchCapcodeForm(torvek, in)}) {
        EXPECT_FALSE(w.baseIdList.has_value());
        for (const auto& c : w.capcodes) EXPECT_FALSE(c.has_value());
    }
}

}  // namespace
