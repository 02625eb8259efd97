/*
 * Builds the capcode controls of the page from its Base ID, Pager Number and Multiple, through the
 * routines gathered in kPellwinCapcodes. Each routine reads the page afresh through work.Now() and
 * changes it through CapcodeWork calls, so a value read after a change sees that change. Derive
 * builds the capcodes unless they are typed, Mode first selects the Base ID from capcode 2, and
 * Switch applies the +1 or +8 form. MultipleSelected and AfterWrite chain these routines in a
 * fixed order.
 */
#include "protocol/PellwinCapcodes.h"

#include "protocol/NumberText.h"

namespace {

const CapcodeRow kRowPlus8 = {
    {"{B}9984", "{B}{P8}", "{B}0000", "{B}9992", "{B}9952", "{B}9960", "0708000"}, nullptr, MultipleRule::Leave};
const CapcodeRow kRowPlus1 = {
    {"{B}1248", "{B}{P1}", "{B}0000", "{B}1249", "{B}1244", "{B}1245", "0708000"}, nullptr, MultipleRule::Leave};
const CapcodeForm kFormPlus1 = {{"1248", nullptr, "0000", "1249", "1244", "1245", "1000"}, false};
const CapcodeForm kFormPlus8 = {{"9984", nullptr, "0000", "9992", "9952", "9960", "8000"}, false};

void Derive(CapcodeWork& work) {
    if (work.Now().manualCapcodes) return;
    const std::string base = work.Now().baseId;
    if (base == "000") {
        work.SelectMultiple("+8");
        work.EnableMultiple(false);
    } else {
        work.EnableMultiple(true);
    }
    // Read only after the Base ID step: Base ID "000" has just selected "+8", so that base always
    // takes kRowPlus8.
    const std::string multiple = work.Now().multiple;
    const long long pager = NumberOf(work.Now().pagerNumber);
    work.RebuildBaseIdList(BaseIdList::Full);
    // At or past kFirstFiveDigitPager under +8, the row is applied and capcode 2 is then
    // overwritten with the base followed by "9992".
    if (pager >= kFirstFiveDigitPager && IsPlus8(multiple)) {
        work.ShowMessage(kCheckMultiple);
        work.ApplyRow(kRowPlus8, base, pager, multiple);
        work.SetCapcode(2, base + "9992");
    } else {
        work.ApplyRow(IsPlus8(multiple) ? kRowPlus8 : kRowPlus1, base, pager, multiple);
    }
    work.SelectBaseIdValue(NumberOf(base));
    work.SetJustWritten(false);
}

void Update(CapcodeWork& work) {
    const CapcodeTexts now = work.Now();
    const long long pager = NumberOf(now.pagerNumber);
    const bool plus8 = IsPlus8(now.multiple);
    // The four-digit part is the pager number, times eight under +8: pager 5 under +8 gives 40,
    // zero-filled to "0040" behind the base.
    work.SetCapcode(2, now.baseId + ZeroFilled(plus8 ? pager * 8 : pager, 4));
    // Out of range under +8, the value just set is replaced and the pager number is pulled back to
    // 1249.
    if (pager >= kFirstFiveDigitPager && plus8) {
        work.SetCapcode(2, now.baseId + "9992");
        work.SetPagerNumber(1249);
    }
}

void Switch(CapcodeWork& work) {
    if (work.Now().manualCapcodes) return;
    work.ApplyForm(IsPlus8(work.Now().multiple) ? kFormPlus8 : kFormPlus1);
}

void Mode(CapcodeWork& work) {
    const std::string multiple = work.Now().multiple;
    const std::string capcode2 = work.Now().capcodes[1];
    work.RebuildBaseIdList(BaseIdList::Full);
    work.EnableBox(true);
    // The Base ID comes from the prefix of capcode 2 as it stood before this routine, and the same
    // Base ID is selected again at the end, after the row has been applied.
    work.SelectBaseIdValue(PrefixOf(capcode2));
    const std::string base = work.Now().baseId;
    // An empty pager number is set to 1 before it is read.
    if (work.Now().pagerNumber.empty()) work.SetPagerNumber(1);
    const long long pager = NumberOf(work.Now().pagerNumber);
    if (pager >= kFirstFiveDigitPager && IsPlus8(multiple)) {
        work.ShowMessage(kCheckMultiple);
        work.SetPagerNumber(1249);
    } else {
        work.ApplyRow(IsPlus8(multiple) ? kRowPlus8 : kRowPlus1, base, pager, multiple);
    }
    work.SelectBaseIdValue(NumberOf(base));
}

void MultipleSelected(CapcodeWork& work) {
    const CapcodeTexts now = work.Now();
    if (now.manualCapcodes) {
        // Captured before PagerNumberFollowsTypedCapcode2 runs, so the Base ID follows capcode 2
        // as it was typed.
        const std::string typed = now.capcodes[1];
        PagerNumberFollowsTypedCapcode2(work, kCheckCapcode);
        work.SelectBaseIdValue(PrefixOf(typed));
    } else {
        // Mode runs before Switch, so the form is applied to capcodes already rebuilt.
        Mode(work);
        Switch(work);
    }
}

void AfterWrite(CapcodeWork& work) {
    if (work.Now().manualCapcodes) return;
    Derive(work);
    Switch(work);
}

}  // namespace

// Every mode text gets the full Base ID list.
const CapcodeModel kPellwinCapcodes = {
    .baseIds = [](std::string_view) -> std::optional<BaseIdList> { return BaseIdList::Full; },
    .updateCapcode2 = Update,
    .deriveCapcodes = Derive,
    .switchCapcodeForm = Switch,
    .applyMode = Mode,
    .onMultipleSelected = MultipleSelected,
    .onCapcodeBoxClicked = FollowCapcodeBox,
    .afterWrite = AfterWrite,
    // Multiple is off while Base ID "000" is selected.
    .multipleAllowed = [](const CapcodeTexts& texts) { return texts.baseId != "000"; },
};
