/*
 * The MIRALDOS page's capcode routines, reached through the CapcodeModel record at the end. Each
 * routine takes a copy of the page's texts from work.Now() and writes changes back through the
 * CapcodeWork setters. Derive fills the fixed capcodes or refills a typed capcode 2. Switch
 * rewrites capcodes 1, 3, 4 and 7 into the "+1" form. Update recomputes capcode 2 from the Base ID
 * and the Pager Number and clamps the Pager Number. AfterWrite and the Multiple handler's derive
 * branch run Switch after Derive.
 */
#include "protocol/MiraldosCapcodes.h"

#include <algorithm>

#include "protocol/NumberText.h"

namespace {

void Derive(CapcodeWork& work) {
    // `now` is a copy, so the setters below do not change it.
    const CapcodeTexts now = work.Now();
    const long long pager = NumberOf(now.pagerNumber);
    if (!now.manualCapcodes) {
        // The fixed capcodes come in the "+8" form; a "+1" page follows up with SwitchCapcodeForm.
        work.ApplyRow(now.baseId == "000" ? kMiraldosRowBase000 : kMiraldosRowOther, now.baseId, pager, now.multiple);
    } else if (now.justWritten && now.increase == "+1") {
        // When capcodes are typed, were just written and Increase is "+1", capcode 2 keeps its
        // first three characters and its AddressOf value is written zero-filled to four digits.
        const std::string& c2 = now.capcodes[1];
        work.SetCapcode(2, std::string(FirstChars(c2, 3)) + ZeroFilled(AddressOf(c2), 4));
    }
    // The flag is cleared on every path, so the typed branch runs once per write.
    work.SetJustWritten(false);
}

void Switch(CapcodeWork& work) {
    const CapcodeTexts now = work.Now();
    // Only derived capcodes under a "+1" Multiple are rewritten.
    if (now.manualCapcodes || IsPlus8(now.multiple)) return;
    for (int n : {1, 3, 4, 7}) {
        const std::string& c = now.capcodes[n - 1];
        // For example, an address of 80 divided by 8 gives 10, written "0010" after the first
        // three characters.
        work.SetCapcode(n, std::string(FirstChars(c, 3)) + ZeroFilled(Quotient(AddressOf(c), 8), 4));
    }
}

void Update(CapcodeWork& work) {
    const CapcodeTexts now = work.Now();
    const std::string& base = now.baseId;
    const long long pager = NumberOf(now.pagerNumber);
    const bool plus8 = IsPlus8(now.multiple);
    // For example, pager 12 under "+8" gives 96, written "0096"; under "+1" it is written "0012".
    const std::string s = ZeroFilled(plus8 ? pager * 8 : pager, 4);
    const bool base000 = base == "000";
    // Base "000" lends its third digit to the address: pagers 1250 .. 5000 get five digits.
    work.SetCapcode(2, (base000 && pager >= kFirstFiveDigitPager ? std::string(FirstChars(base, 2)) : base) + s);
    // These are the clamps. A "+8" pager from kFirstFiveDigitPager up with another Base ID falls
    // back to 1249, and 1249 × 8 gives "9992". Base "000" under "+8" stops at 5000: "00" + 40000
    // gives "0040000". A "+1" pager stops at 5000.
    if (pager >= kFirstFiveDigitPager && plus8 && !base000) {
        work.SetCapcode(2, base + "9992");
        work.SetPagerNumber(1249);
    } else if (pager >= 5001 && plus8 && base000) {
        work.SetCapcode(2, "0040000");
        work.SetPagerNumber(5000);
    } else if (pager > 5000 && !plus8) {
        work.SetCapcode(2, base + "5000");
        work.SetPagerNumber(5000);
    }
}

void MultipleSelected(CapcodeWork& work) {
    const CapcodeTexts now = work.Now();
    const std::string typed = now.capcodes[1];
    const long long prefix = PrefixOf(typed);
    // A typed prefix of 1 to 7 only shows the message; nothing is derived.
    if (prefix >= 1 && prefix <= 7) {
        work.ShowMessage(kCheckCapcode2);
    } else if (now.manualCapcodes) {
        PagerNumberFollowsTypedCapcode2(work, kCheckCapcode2);
        // This reads again because PagerNumberFollowsTypedCapcode2 may have changed the page since
        // `now` was taken.
        if (work.Now().baseId == "000")
            work.SelectBaseIdEntry(0);
        else
            work.SelectBaseIdValue(prefix);
    } else {
        // For example, a typed "0012000" under "+8" reads "2000" after three characters; that is
        // above 1249, so the Pager Number becomes 1249 before Derive.
        if (IsPlus8(now.multiple) && NumberOf(std::string_view(typed).substr(std::min<std::size_t>(3, typed.size()))) > 1249)
            work.SetPagerNumber(1249);
        Derive(work);
    }
    if (!work.Now().manualCapcodes) Switch(work);
}

void CapcodeBoxClicked(CapcodeWork& work) {
    FollowCapcodeBox(work);
    const bool typed = work.Now().manualCapcodes;
    // The Multiple list stays enabled for typed capcodes, or for any Base ID other than "000".
    work.EnableMultiple(typed || work.Now().baseId != "000");
    if (!typed) work.ApplyForm(IsPlus8(work.Now().multiple) ? kFormC1347Plus8 : kFormC1347Plus1);
}

void AfterWrite(CapcodeWork& work) {
    Derive(work);
    if (!work.Now().manualCapcodes) Switch(work);
}

}  // namespace

// The Base ID routine ignores its text and always gives the MIRALDOS list.
const CapcodeModel kMiraldosCapcodes = {
    .baseIds = [](std::string_view) -> std::optional<BaseIdList> { return BaseIdList::Miraldos; },
    .updateCapcode2 = Update,
    .deriveCapcodes = Derive,
    .switchCapcodeForm = Switch,
    .applyMode = nullptr,  // the MIRALDOS Mode list is never enabled
    .onMultipleSelected = MultipleSelected,
    .onCapcodeBoxClicked = CapcodeBoxClicked,
    .afterWrite = AfterWrite,
    .multipleAllowed = [](const CapcodeTexts&) { return true; },
};
