// Capcode derivation of the MIRALDOS, PELLWIN and ZUNOVEX pages, and the number handling.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "protocol/CapcodeRoutines.h"
#include "protocol/NumberText.h"

namespace {

using Capcodes = std::array<std::string, 7>;

// Builds the capcode fields of a page from the given Base ID, Multiple, Pager Number, typed flag
// and seven capcodes, which default to seven empty strings. Increase is fixed at "+1" and the
// system mode at "none" in every page built here.
CapcodeTexts Page(std::string base, std::string multiple, std::string pager, bool typed = false,
                  Capcodes capcodes = {}) {
    CapcodeTexts t;
    t.baseId = std::move(base);
    t.multiple = std::move(multiple);
    t.pagerNumber = std::move(pager);
    t.manualCapcodes = typed;
    t.increase = "+1";
    t.systemMode = "none";
    t.capcodes = std::move(capcodes);
    return t;
}

TEST(NumberText, ReadsLeadingDigitsAndWritesZeroFilled) {
    struct Case { const char* text; long long value; };
    for (const Case& c : {Case{"", 0}, Case{"abc", 0}, Case{"0010", 10}, Case{"12a5", 12}, Case{"-5", 0},
                          Case{"4575750", 4575750}, Case{" 7", 0}}) {
        // Only leading digits count: "12a5" reads 12 and "0010" reads 10, while a leading blank or
        // minus sign gives 0.
        EXPECT_EQ(NumberOf(c.text), c.value) << '"' << c.text << '"';
    }
    EXPECT_EQ(ZeroFilled(5, 2), "05");
    EXPECT_EQ(ZeroFilled(40, 3), "040");
    EXPECT_EQ(ZeroFilled(40, 4), "0040");
    EXPECT_EQ(ZeroFilled(72040, 7), "0072040");
    EXPECT_EQ(ZeroFilled(16000, 4), "16000");  // "at least" that many digits
    // Integer division drops the remainder: 9999 / 8 is 1249 with 7 left over. A zero divisor
    // gives 0 instead of failing.
    EXPECT_EQ(Quotient(9999, 8), 1249);
    EXPECT_EQ(Quotient(7, 0), 0);
    EXPECT_EQ(DecimalText(1249), "1249");
    EXPECT_EQ(LastChars("0089984", 4), "9984");
    // A text shorter than the count is returned whole.
    EXPECT_EQ(LastChars("12", 4), "12");
    // Far too many digits saturate instead of overflowing (checked under UBSan).
    EXPECT_GT(NumberOf("99999999999999999999999"), 999'999'999'999LL);
}

// ---- MIRALDOS ----

struct PagerCase {
    // Page model; its traits give the word used in the trace label.
    PagerModel model;
    const char* base;
    const char* multiple;
    const char* typed;
    // The Pager Number the handler writes back after meeting a ceiling, or nullopt when it leaves
    // the typed text as it is.
    std::optional<std::string> pagerShown;  // none: the typed text stays
    // Expected seven-digit capcode 2 after the writes are applied.
    const char* capcode2;
};

// The Pager Number change handler is UpdateCapcode2 alone.
TEST(CapcodeDerivation, TypedPagerNumberMeetsTheCeilings) {
    // In these rows capcode 2 is Base ID × 10000 plus Pager Number × Multiple, zero-filled to
    // seven digits: 008, +8 and 5 give 80000 + 40, which is "0080040". With a nonzero Base ID and
    // +8, the Pager Number stops at 1249, because 1250 × 8 = 10000 would reach the Base ID's
    // digits. MIRALDOS with Base 000 allows up to 5000, and its +1 also stops at 5000. PELLWIN's
    // +1 allows 9999.
    const PagerCase cases[] = {
        {PagerModel::Miraldos, "008", "+8", "5", std::nullopt, "0080040"},
        {PagerModel::Miraldos, "008", "+1", "5", std::nullopt, "0080005"},
        {PagerModel::Miraldos, "000", "+8", "2000", std::nullopt, "0016000"},
        {PagerModel::Miraldos, "000", "+8", "1249", std::nullopt, "0009992"},
        {PagerModel::Miraldos, "000", "+8", "1250", std::nullopt, "0010000"},
        {PagerModel::Miraldos, "000", "+8", "5000", std::nullopt, "0040000"},
        {PagerModel::Miraldos, "000", "+8", "6000", "5000", "0040000"},
        {PagerModel::Miraldos, "008", "+8", "1249", std::nullopt, "0089992"},
        {PagerModel::Miraldos, "008", "+8", "1300", "1249", "0089992"},
        {PagerModel::Miraldos, "008", "+1", "5000", std::nullopt, "0085000"},
        {PagerModel::Miraldos, "008", "+1", "6000", "5000", "0085000"},
        {PagerModel::Pellwin, "012", "+8", "1300", "1249", "0129992"},
        {PagerModel::Pellwin, "012", "+8", "1250", "1249", "0129992"},
        {PagerModel::Pellwin, "012", "+1", "9999", std::nullopt, "0129999"},
        {PagerModel::Zunovex, "000", "+8", "7", std::nullopt, "0000056"},
    };
    for (const PagerCase& c : cases) {
        SCOPED_TRACE(std::string(TraitsOf(c.model).word) + " " + c.base + " " + c.multiple + " typed " + c.typed);
        const CapcodeTexts in = Page(c.base, c.multiple, c.typed);
        // Returns only the fields to change; ApplyWrites copies them onto the page to give the
        // resulting texts.
        const CapcodeWrites w = UpdateCapcode2(c.model, in);
        EXPECT_EQ(w.pagerNumber, c.pagerShown);
        const CapcodeTexts out = ApplyWrites(c.model, in, w);
        EXPECT_EQ(out.capcodes[1], c.capcode2);
        // Only capcode 2 belongs to the Pager Number on these pages.
        for (int i : {0, 2, 3, 4, 5, 6}) EXPECT_FALSE(w.capcodes[i].has_value()) << "C" << i + 1;
    }
}

struct TypedMultipleCase {
    PagerModel model;
    const char* newMultiple;
    const char* capcode2;
    const char* pagerAfter;
    std::optional<std::string> message;
    const char* baseAfter;
};

// With typed capcodes a Multiple change takes the Pager Number from capcode 2, which keeps its digits.
TEST(CapcodeDerivation, TypedCapcodesMultipleChangeFollowsCapcode2) {
    // The Pager Number is capcode 2's last four digits divided by the Multiple: 0016 with +8 gives
    // 2. With 0017 and +8 the division does not come out even, so the typed "9" stays and a
    // message is returned. The Base ID comes from capcode 2's first three digits; 003 is refused
    // and leaves the page's "050".
    const TypedMultipleCase cases[] = {
        {PagerModel::Miraldos, "+8", "0080016", "2", std::nullopt, "008"},
        {PagerModel::Miraldos, "+8", "0080017", "9", "Please confirm 'Capcode 2'", "008"},
        {PagerModel::Miraldos, "+1", "0080017", "17", std::nullopt, "008"},
        {PagerModel::Miraldos, "+8", "0030016", "9", "Please confirm 'Capcode 2'", "050"},  // 001 .. 007
        {PagerModel::Pellwin, "+8", "0080016", "2", std::nullopt, "008"},
        {PagerModel::Pellwin, "+8", "0080017", "9", "Please confirm 'Capcode'", "008"},
        {PagerModel::Zunovex, "+8", "0080016", "2", std::nullopt, "008"},
        {PagerModel::Zunovex, "+8", "0080017", "9", "Please confirm 'Capcode'", "008"},
    };
    for (const TypedMultipleCase& c : cases) {
        SCOPED_TRACE(std::string(TraitsOf(c.model).word) + " " + c.newMultiple + " " + c.capcode2);
        // The same seven typed capcodes for every row. The check below requires all seven to come
        // through unchanged.
        const Capcodes typed = {"0089984", c.capcode2, "0080000", "0089992", "0089999", "0089998", "0708000"};
        // Base ID "050" shows that capcode 2 is not rebuilt from the Base ID the page had.
        const CapcodeTexts in = Page("050", c.newMultiple, "9", true, typed);
        const CapcodeWrites w = OnMultipleSelected(c.model, in);
        const CapcodeTexts out = ApplyWrites(c.model, in, w);
        EXPECT_EQ(out.capcodes, typed);
        EXPECT_EQ(out.pagerNumber, c.pagerAfter);
        EXPECT_EQ(w.message, c.message);
        EXPECT_EQ(out.baseId, c.baseAfter);
    }
}

TEST(CapcodeDerivation, MiraldosTypedCapcode2KeptThroughPagerCeiling) {
    // "+1" from typed 0089999: the Pager Number meets the 5000 ceiling, capcode 2 still keeps its digits.
    const Capcodes typed = {"0089984", "0089999", "0080000", "0089992", "0089999", "0089998", "0708000"};
    // Multiple +1 on capcode 2 "0089999": 9999 is over the 5000 ceiling, so the Pager Number
    // becomes 5000 while capcode 2 keeps its typed digits.
    const CapcodeTexts in = Page("008", "+1", "5", true, typed);
    const CapcodeTexts out = ApplyWrites(PagerModel::Miraldos, in, OnMultipleSelected(PagerModel::Miraldos, in));
    EXPECT_EQ(out.capcodes[1], "0089999");
    EXPECT_EQ(out.pagerNumber, "5000");
}

TEST(CapcodeDerivation, UncheckingTheBoxRewritesC1C3C4C7FromTheirOwnPrefixes) {
    // Each capcode starts with a different three-digit prefix, so each rewrite can be traced to
    // its own first digits rather than to the Base ID.
    const Capcodes typed = {"0120001", "0120017", "0130005", "0140003", "0150001", "0160001", "0170001"};
    struct Case { const char* multiple; const char* base; Capcodes expected; bool multipleEnabled; };
    // C3 becomes its prefix plus 0000. C1 becomes its prefix plus 1248 × Multiple, C4 its prefix
    // plus 1249 × Multiple and C7 its prefix plus 1000 × Multiple: with +8, C1 "0120001" becomes
    // "0129984". C2, C5 and C6 keep their text. The Multiple list is disabled only when the Base
    // ID is 000.
    const Case cases[] = {
        {"+8", "008", {"0129984", "0120017", "0130000", "0149992", "0150001", "0160001", "0178000"}, true},
        {"+1", "008", {"0121248", "0120017", "0130000", "0141249", "0150001", "0160001", "0171000"}, true},
        {"+8", "000", {"0129984", "0120017", "0130000", "0149992", "0150001", "0160001", "0178000"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.multiple) + " " + c.base);
        const CapcodeTexts in = Page(c.base, c.multiple, "5", false, typed);  // the box has just been unchecked
        const CapcodeWrites w = OnCapcodeBoxClicked(PagerModel::Miraldos, in);
        EXPECT_EQ(ApplyWrites(PagerModel::Miraldos, in, w).capcodes, c.expected);
        EXPECT_EQ(w.capcodeEditsEnabled, false);
        EXPECT_EQ(w.multipleEnabled, c.multipleEnabled);
    }
    // Checking it only swaps the enabled side.
    const CapcodeTexts checked = Page("000", "+8", "5", true, typed);
    const CapcodeWrites w = OnCapcodeBoxClicked(PagerModel::Miraldos, checked);
    EXPECT_EQ(w.capcodeEditsEnabled, true);
    EXPECT_EQ(w.multipleEnabled, true);
    // Checking the box writes no capcode at all.
    for (const auto& c : w.capcodes) EXPECT_FALSE(c.has_value());
}

TEST(CapcodeDerivation, AfterWriteClearsTheMark) {
    // MIRALDOS after a WRITE with typed capcodes: capcode 2 brought to seven digits, mark cleared.
    CapcodeTexts typed = Page("008", "+8", "3", true, {"0089984", "00824", "0080000", "0089992", "0089999", "0089998", "0708000"});
    typed.justWritten = true;
    const CapcodeWrites w = AfterWrite(PagerModel::Miraldos, typed);
    // The five-digit "00824" is widened to seven digits after "008", giving "0080824".
    EXPECT_EQ(w.capcodes[1], "0080824");
    EXPECT_EQ(w.justWritten, false);
    typed.increase = "none";
    // With Increase "none", AfterWrite leaves capcode 2 as it is.
    EXPECT_FALSE(AfterWrite(PagerModel::Miraldos, typed).capcodes[1].has_value());
}

TEST(CapcodeDerivation, BaseIdListsAndEntries) {
    // The full list runs from 000 to 200, so each index equals its value. The MIRALDOS list keeps
    // 000 and then runs from 008 to 199: 1 + 192 = 193 entries.
    EXPECT_EQ(BaseIdEntries(BaseIdList::Miraldos).size(), 193u);
    EXPECT_EQ(BaseIdEntries(BaseIdList::Full).size(), 201u);
    EXPECT_EQ(BaseIdEntries(BaseIdList::Miraldos)[1], "008");
    EXPECT_EQ(BaseIdEntries(BaseIdList::Miraldos).back(), "199");
    EXPECT_EQ(BaseIdEntryOf(BaseIdList::Miraldos, 0), 0);
    EXPECT_EQ(BaseIdEntryOf(BaseIdList::Miraldos, 8), 1);
    EXPECT_EQ(BaseIdEntryOf(BaseIdList::Miraldos, 199), 192);
    // 005 falls in the gap between 000 and 008 that the MIRALDOS list leaves out, so it has no
    // entry.
    EXPECT_EQ(BaseIdEntryOf(BaseIdList::Miraldos, 5), std::nullopt);
    EXPECT_EQ(BaseIdEntryOf(BaseIdList::Miraldos, 200), std::nullopt);
    EXPECT_EQ(BaseIdEntryOf(BaseIdList::Full, 200), 200);
    EXPECT_EQ(BaseIdEntryOf(BaseIdList::Full, 201), std::nullopt);
}

TEST(CapcodeDerivation, UnknownModelWritesNothing) {
    const CapcodeTexts in = Page("008", "+8", "5");
    // A value past the four models, as a word that names none would be.
    const auto unknown = static_cast<PagerModel>(std::size(kPagerModels));
    for (const CapcodeWrites& w : {DeriveCapcodes(unknown, in), UpdateCapcode2(unknown, in),
                                   SwitchCapcodeForm(unknown, in), OnMultipleSelected(unknown, in)}) {
        for (const auto& c : w.capcodes) EXPECT_FALSE(c.has_value());
        EXPECT_FALSE(w.pagerNumber.has_value());
    }
}

}  // namespace
