/*
 * Holds the TORVEK Modes as constant data and the routines that fill the capcode fields of the
 * page from them through CapcodeWork. Each routine looks its Mode up by name in kTorvekModes,
 * reads the page through work.Now(), picks a derivation row by Base ID text and Multiple, and
 * writes back through the CapcodeWork setters. The routines call each other in fixed orders:
 * RunMultipleSelected marks a Multiple change, then runs RunApplyMode or the typed-capcode path,
 * then RunSwitchCapcodeForm; RunAfterWrite runs RunDeriveCapcodes, which clears that mark, before
 * RunSwitchCapcodeForm. kTorvekCapcodes bundles them as the page's CapcodeModel.
 */
#include "protocol/TorvekModes.h"

#include "protocol/NumberText.h"

namespace {

// Derivation rows (patterns as in CapcodeEngine.h).
const CapcodeRow kVantoServBase000 = {
    {"0079928", "{B}{P8}", "0100000", "0000000", "0000000", "0000000", "0708000"}, "+8", MultipleRule::Disable};
const CapcodeRow kVantoMgrBase000 = {
    {"0900000", "{B}{P8}", "0100000", "0000000", "0000000", "0000000", "0708000"}, "+8", MultipleRule::Disable};
const CapcodeRow kVantoBase200 = {
    {"{B}0800", "{V200}", "2000000", "{B}1{ppp}", "{B}2{ppp}", "{B}3{ppp}", "0708000"}, "+8", MultipleRule::Disable};
const CapcodeRow kVantoServOther = {
    {"{B}9991", "{B}90{pp}", "{B}9980", "{B}91{pp}", "{B}92{pp}", "{B}93{pp}", "0701000"}, "+1", MultipleRule::Disable};
const CapcodeRow kVantoMgrOther = {
    {"{B}9989", "{B}90{pp}", "{B}9980", "{B}91{pp}", "{B}92{pp}", "{B}93{pp}", "0701000"}, "+1", MultipleRule::Disable};
// HME uses this one row for Base IDs "000", "200" and any other, so for HME the Base ID never
// changes which row applies.
const CapcodeRow kHmeRow = {
    {"{B}7288", "{B}{P'}", "{B}0000", "{B}7296", "{B}7304", "{B}7312", "0708000"}, nullptr, MultipleRule::Enable};

// Only HME and VANTO-DESK have forms; the two VANTO service modes hold nullptr, which
// RunSwitchCapcodeForm treats as no change.
const CapcodeForm kHmeFormPlus1 = {{"0911", nullptr, "0000", "0912", "0913", "0914", "1000"}, true};
const CapcodeForm kHmeFormPlus8 = {{"7288", nullptr, "0000", "7296", "7304", "7312", "8000"}, true};

// name, Base IDs, two-digit pagers, box enabled by the mode, box cleared on change,
// rows "000" / "200" / other, forms "+1" / "+8"
const TorvekMode kTorvekModes[] = {
    {"HME", BaseIdList::TorvekHme, false, true, false, &kHmeRow, &kHmeRow, &kHmeRow, &kHmeFormPlus1, &kHmeFormPlus8},
    {"VANTO-SERV", BaseIdList::TorvekVanto, true, false, true, &kVantoServBase000, &kVantoBase200, &kVantoServOther,
     nullptr, nullptr},
    {"VANTO-MGR", BaseIdList::TorvekVanto, true, false, true, &kVantoMgrBase000, &kVantoBase200, &kVantoMgrOther,
     nullptr, nullptr},
    {"VANTO-DESK", BaseIdList::TorvekDesk, false, true, false, &kMiraldosRowBase000, &kMiraldosRowOther,
     &kMiraldosRowOther, &kFormC1347Plus1, &kFormC1347Plus8},
};

// The VANTO modes' two-digit pager numbers end at 60; their "+1" pagers at 5000 (VANTO-DESK only).
constexpr long long kTwoDigitPagerCeiling = 60;
constexpr long long kPlus1PagerCeiling = 5000;

// Modes are told apart by their Base ID list, not their name; VANTO-SERV and VANTO-MGR share
// TorvekVanto, so neither test matches them.
bool IsHme(const TorvekMode& mode) { return mode.baseIds == BaseIdList::TorvekHme; }
bool IsDesk(const TorvekMode& mode) { return mode.baseIds == BaseIdList::TorvekDesk; }

// The comparison is on the exact text, so "0" or "0200" falls to rowOther.
const CapcodeRow& RowFor(const TorvekMode& mode, std::string_view base) {
    if (base == "000") return *mode.rowBase000;
    if (base == "200") return *mode.rowBase200;
    return *mode.rowOther;
}

}  // namespace

// Exact, case-sensitive match on the name; the first matching entry wins.
const TorvekMode* FindTorvekMode(std::string_view name) {
    for (const TorvekMode& mode : kTorvekModes)
        if (mode.name == name) return &mode;
    return nullptr;
}

std::optional<BaseIdList> TorvekBaseIdList(std::string_view mode) {
    const TorvekMode* m = FindTorvekMode(mode);
    return m ? std::optional<BaseIdList>(m->baseIds) : std::nullopt;
}

std::vector<std::string> TorvekBaseIdEntries(std::string_view mode) {
    const auto list = TorvekBaseIdList(mode);
    return list ? BaseIdEntries(*list) : std::vector<std::string>{};
}

std::optional<int> TorvekBaseIdEntryOf(std::string_view mode, long long value) {
    const auto list = TorvekBaseIdList(mode);
    return list ? BaseIdEntryOf(*list, value) : std::nullopt;
}

// An unknown Mode allows Multiple. In VANTO-DESK, capcode 2 "0000096" disables it, while "1230096"
// allows it.
bool TorvekMultipleAllowed(std::string_view mode, std::string_view capcode2) {
    const TorvekMode* m = FindTorvekMode(mode);
    if (!m) return true;
    if (m->pagerInTwoDigits) return false;
    return !(IsDesk(*m) && FirstChars(capcode2, 3) == "000");
}

namespace {

void RunDeriveCapcodes(CapcodeWork& work) {
    const CapcodeTexts now = work.Now();
    const TorvekMode* mode = FindTorvekMode(now.systemMode);
    if (now.manualCapcodes || !mode) return;
    const std::string& base = now.baseId;
    // The entry index comes from the Mode's constant list, so it is known before the page list is
    // rebuilt; a Base ID not listed is selected by its value below instead.
    const std::optional<int> entry = BaseIdEntryOf(mode->baseIds, NumberOf(base));
    const long long pager = NumberOf(now.pagerNumber);
    work.RebuildBaseIdList(mode->baseIds);
    // Past 1249 a "+8" address needs five digits: warn, and keep capcode 2 at the last address.
    const bool overCeiling = !mode->pagerInTwoDigits && base != "000" && IsPlus8(now.multiple) &&
                             pager >= kFirstFiveDigitPager;
    // With a pager number of 1250, "+8" would need address 10000; the warning is shown before the
    // row is applied.
    if (overCeiling) work.ShowMessage(kCheckMultiple);
    work.ApplyRow(RowFor(*mode, base), base, pager, now.multiple);
    // Set after ApplyRow so that it overrides whatever the row wrote into capcode 2; 9992 is 1249
    // × 8.
    if (overCeiling) work.SetCapcode(2, base + "9992");
    if (entry)
        work.SelectBaseIdEntry(*entry);
    else
        work.SelectBaseIdValue(NumberOf(base));
    // Clearing the running mark here ends the Multiple change that RunMultipleSelected began.
    work.RequestSetPageEnabled();
    work.SetMultipleChangeRunning(false);
    work.SetJustWritten(false);
}

void RunUpdateCapcode2(CapcodeWork& work) {
    const CapcodeTexts now = work.Now();
    const TorvekMode* mode = FindTorvekMode(now.systemMode);
    if (!mode) return;
    const std::string& base = now.baseId;
    const long long pager = NumberOf(now.pagerNumber);
    const bool plus8 = IsPlus8(now.multiple);
    const std::string pp = ZeroFilled(pager, 2);
    const std::string ppp = ZeroFilled(pager * 8, 3);

    // Worked for Base ID "123", pager 5: "+8" gives "1230040" (5 × 8); "+1" in a two-digit Mode
    // gives "1239005"; "+1" otherwise gives "1230005".
    const std::string s = plus8 ? ZeroFilled(pager * 8, 4) : mode->pagerInTwoDigits ? "90" + pp : ZeroFilled(pager, 4);
    // In HME a Base ID "200" is handled like any other, taking base + s.
    const bool base200 = base == "200" && !IsHme(*mode);
    work.SetCapcode(2, base200 ? ExpandPattern("{V200}", base, pager, now.multiple) : base + s);
    // Capcodes 4 to 6 change only in the two-digit Modes; with "+8" and a Base ID other than "200"
    // they keep their present texts.
    if (mode->pagerInTwoDigits) {
        if (!plus8) {
            work.SetCapcode(4, base + "91" + pp);
            work.SetCapcode(5, base + "92" + pp);
            work.SetCapcode(6, base + "93" + pp);
        } else if (base == "200") {
            work.SetCapcode(4, base + "1" + ppp);
            work.SetCapcode(5, base + "2" + ppp);
            work.SetCapcode(6, base + "3" + ppp);
        }
    }

    // While filling from a read, the clamping below is skipped, so pager numbers read from the
    // pager stay as read.
    if (now.readFilling) return;
    if (mode->pagerInTwoDigits) {
        // Pager numbers up to 60 need no clamping; above it the capcodes are set to the values for
        // pager 60 (60 × 8 = 480), then the pager number itself.
        if (pager <= kTwoDigitPagerCeiling) return;
        // The rows of the table for pager number 60.
        if (plus8 && base != "200") {
            work.SetCapcode(2, base + "0480");
        } else if (!plus8 && base != "200") {
            work.SetCapcode(2, base + "9060");
            work.SetCapcode(4, base + "9160");
            work.SetCapcode(5, base + "9260");
            work.SetCapcode(6, base + "9360");
        } else if (plus8) {
            // This capcode is a fixed text, not built from the Base ID.
            work.SetCapcode(2, "0072480");
            work.SetCapcode(4, base + "1480");
            work.SetCapcode(5, base + "2480");
            work.SetCapcode(6, base + "3480");
        } else {
            return;  // "+1" with Base ID "200" does not occur: that row is "+8"
        }
        work.SetPagerNumber(kTwoDigitPagerCeiling);
    } else if (plus8 && pager >= kFirstFiveDigitPager) {
        work.SetCapcode(2, base + "9992");
        work.SetPagerNumber(kFirstFiveDigitPager - 1);
    } else if (IsDesk(*mode) && !plus8 && pager > kPlus1PagerCeiling) {
        work.SetCapcode(2, base + "5000");
        work.SetPagerNumber(kPlus1PagerCeiling);
    }
}

void RunSwitchCapcodeForm(CapcodeWork& work) {
    const TorvekMode* mode = FindTorvekMode(work.Now().systemMode);
    if (work.Now().manualCapcodes || !mode) return;
    // The form follows the Multiple now shown; a Mode without that form leaves the capcodes as
    // they are.
    const CapcodeForm* form = IsPlus8(work.Now().multiple) ? mode->formPlus8 : mode->formPlus1;
    if (form) work.ApplyForm(*form);
}

void RunApplyMode(CapcodeWork& work) {
    const TorvekMode* mode = FindTorvekMode(work.Now().systemMode);
    if (!mode) return;
    const bool readFilling = work.Now().readFilling;
    // m0 keeps the Multiple as it was on entry, since the selections below can change it; the
    // later branches test m0, not the new value.
    const std::string m0 = work.Now().multiple;
    const std::string a = work.Now().capcodes[1];
    // An empty capcode 2 is read as "0001" for the pager-number derivation.
    const std::string d = a.empty() ? "0001" : a;
    const long long p = PrefixOf(a);
    work.RebuildBaseIdList(mode->baseIds);

    // Pager Number from the address in the last four characters of capcode 2 ("+8" systems).
    auto pagerFromD = [&] {
        // Capcode 2 "0000096" gives 96 / 8 = 12, so the pager number becomes 12; a quotient of 0
        // leaves the pager number untouched.
        const long long n = Quotient(NumberOf(LastChars(d, 4)), 8);
        if (n > 0) work.SetPagerNumber(n);
    };
    auto pagerNow = [&] { return NumberOf(work.Now().pagerNumber); };

    if (mode->pagerInTwoDigits) {
        long long prefix = p;
        // In the two-digit Modes, prefixes 1 to 7 select the first Base ID entry and "+8", and are
        // then handled as Base ID 000.
        if (p >= 1 && p <= 7) {
            work.SelectBaseIdEntry(0);
            work.SelectMultiple("+8");
            prefix = 0;
        } else {
            work.SelectBaseIdValue(p);
            work.SelectMultiple("+1");
        }
        if (prefix == 0) {
            pagerFromD();
            work.ApplyRow(*mode->rowBase000, work.Now().baseId, pagerNow(), work.Now().multiple);
        } else if (prefix == 200) {
            // Capcode 2 "2000480" gives 2000480 / 8 = 250060, and % 100 keeps the two-digit pager
            // number 60.
            const long long n = Quotient(NumberOf(LastChars(d, 7)), 8);
            work.SetPagerNumber(n % 100);
            work.SelectBaseIdValue(200);
            work.ApplyRow(*mode->rowBase200, work.Now().baseId, pagerNow(), work.Now().multiple);
        } else {
            // Capcode 2 is rebuilt first, so the pager number tested below is the one
            // RunUpdateCapcode2 leaves.
            RunUpdateCapcode2(work);
            long long pager = pagerNow();
            if (m0 == "+8") {
                if (pager >= kTwoDigitPagerCeiling + 1) work.ShowMessage(kCheckMultiple);
                // With "+8" on entry only the last three characters of the pager number text go to
                // the row.
                pager = NumberOf(LastChars(work.Now().pagerNumber, 3));
            }
            work.ApplyRow(*mode->rowOther, work.Now().baseId, pager, work.Now().multiple);
        }
    } else if (IsDesk(*mode)) {
        work.EnableBox(true);
        // Prefixes 0 to 7 and 200 all take the base-000 row; any of them other than 0 also forces
        // "+8".
        const bool base000 = (p >= 0 && p <= 7) || p == 200;
        if (base000) {
            work.SelectBaseIdEntry(0);
            if (p != 0) work.SelectMultiple("+8");
            pagerFromD();
            work.ApplyRow(*mode->rowBase000, work.Now().baseId, pagerNow(), work.Now().multiple);
        } else {
            work.SelectBaseIdValue(p);
            // A "+8" pager from 1250 on is cut back to 1249 before the row is applied.
            if (pagerNow() >= kFirstFiveDigitPager && m0 == "+8") {
                work.ShowMessage(kCheckMultiple);
                work.SetPagerNumber(kFirstFiveDigitPager - 1);  // 1249 × 8 = 9992
            }
            work.ApplyRow(*mode->rowOther, work.Now().baseId, pagerNow(), m0, !readFilling);
        }
    } else {  // HME
        work.EnableBox(true);
        if (p == 0)
            work.SelectBaseIdEntry(0);
        else
            work.SelectBaseIdValue(p);
        // The entry chosen from capcode 2's prefix is captured here and selected again after
        // ApplyRow, so it is the entry the list ends up showing.
        const std::optional<int> entry = work.Writes().baseIdEntry;
        // An empty pager number becomes 1 before any row is built from it.
        if (work.Now().pagerNumber.empty()) work.SetPagerNumber(1);
        if (pagerNow() >= kFirstFiveDigitPager && m0 == "+8") {
            work.ShowMessage(kCheckMultiple);
            work.SetPagerNumber(kFirstFiveDigitPager - 1);
        }
        work.ApplyRow(*mode->rowOther, work.Now().baseId, pagerNow(), m0, !readFilling);
        if (entry) work.SelectBaseIdEntry(*entry);
    }

    // The capcode edits are enabled only in manual mode; during a read fill they are left as they
    // are.
    if (!readFilling) work.EnableCapcodeEdits(work.Now().manualCapcodes);
}

void RunMultipleSelected(CapcodeWork& work) {
    // Set before the Mode lookup, so the mark stays set even for an unknown Mode;
    // RunDeriveCapcodes clears it.
    work.SetMultipleChangeRunning(true);
    const CapcodeTexts now = work.Now();
    const TorvekMode* mode = FindTorvekMode(now.systemMode);
    if (!mode) return;
    const std::string typed = now.capcodes[1];
    const long long prefix = PrefixOf(typed);
    // Outside HME, a typed capcode 2 with prefix 1 to 7 is left alone: neither the typed path nor
    // RunApplyMode runs, though the form switch below still does.
    const bool skip = prefix >= 1 && prefix <= 7 && !IsHme(*mode);
    if (!skip) {
        if (now.manualCapcodes) {
            PagerNumberFollowsTypedCapcode2(work, kCheckCapcode2);
            work.SelectBaseIdValue(prefix);
        } else {
            RunApplyMode(work);
        }
    }
    if (!work.Now().manualCapcodes) RunSwitchCapcodeForm(work);
}

void RunAfterWrite(CapcodeWork& work) {
    // Manual capcodes are never rederived after a write.
    if (work.Now().manualCapcodes) return;
    RunDeriveCapcodes(work);
    RunSwitchCapcodeForm(work);
}

}  // namespace

// The TORVEK routines as one CapcodeModel; modeChoice gives HME "001" and every other known Mode
// "000", and nothing for an unknown name.
const CapcodeModel kTorvekCapcodes = {
    .baseIds = TorvekBaseIdList,
    .updateCapcode2 = RunUpdateCapcode2,
    .deriveCapcodes = RunDeriveCapcodes,
    .switchCapcodeForm = RunSwitchCapcodeForm,
    .applyMode = RunApplyMode,
    .onMultipleSelected = RunMultipleSelected,
    .onCapcodeBoxClicked = FollowCapcodeBox,
    .afterWrite = RunAfterWrite,
    .multipleAllowed = [](const CapcodeTexts& texts) { return TorvekMultipleAllowed(texts.systemMode, texts.capcodes[1]); },
    // Capcode 2 points at the first entry of the Mode's list; the service modes take the box away.
    .modeChoice = [](std::string_view name) -> std::optional<ModeChoice> {
        const TorvekMode* mode = FindTorvekMode(name);
        if (!mode) return std::nullopt;
        return ModeChoice{mode->baseIds == BaseIdList::TorvekHme ? "001" : "000", mode->boxClearedOnChange};
    },
};
