#include "protocol/CapcodeEngine.h"

#include <algorithm>

#include "protocol/NumberText.h"
#include "protocol/TorvekModes.h"

namespace {

struct BaseIdListShape {
    bool leadingZero;  // "000" in front of the run
    int first;
    int last;
};

BaseIdListShape ShapeOf(BaseIdList list) {
    switch (list) {
    case BaseIdList::Miraldos: return {true, 8, 199};
    case BaseIdList::Full: return {false, 0, 200};
    case BaseIdList::TorvekHme: return {false, 1, 200};
    case BaseIdList::TorvekVanto: return {true, 8, 200};
    case BaseIdList::TorvekDesk: return {true, 8, 199};
    }
    return {false, 0, 200};
}

enum class Family { Miraldos, Torvek, Pellwin, Unknown };

Family FamilyOf(std::string_view model) {
    if (model == "MIRALDOS") return Family::Miraldos;
    if (model == "TORVEK") return Family::Torvek;
    if (model == "PELLWIN" || model == "ZUNOVEX") return Family::Pellwin;  // ZUNOVEX uses the PELLWIN table
    return Family::Unknown;
}

bool IsPlus8(std::string_view multiple) { return multiple == "+8"; }

long long PrefixOf(std::string_view capcode) { return NumberOf(FirstChars(capcode, 3)); }
long long AddressOf(std::string_view capcode) { return NumberOf(LastChars(capcode, 4)); }

const char* const kCheckCapcode2 = "Please confirm 'Capcode 2'";
const char* const kCheckCapcode = "Please confirm 'Capcode'";
const char* const kCheckMultiple = "Please confirm Multiple.";

// ---- MIRALDOS ----

void MiraldosDerive(CapcodeWork& work) {
    const CapcodeTexts now = work.Now();
    const long long pager = NumberOf(now.pagerNumber);
    if (!now.manualCapcodes) {
        // The fixed capcodes come in the "+8" form; a "+1" page follows up with SwitchCapcodeForm.
        work.ApplyRow(now.baseId == "000" ? kMiraldosRowBase000 : kMiraldosRowOther, now.baseId, pager, now.multiple);
    } else if (now.justWritten && now.increase == "+1") {
        const std::string& c2 = now.capcodes[1];
        work.SetCapcode(2, std::string(FirstChars(c2, 3)) + ZeroFilled(AddressOf(c2), 4));
    }
    work.SetJustWritten(false);
}

void MiraldosSwitch(CapcodeWork& work) {
    const CapcodeTexts now = work.Now();
    if (now.manualCapcodes || IsPlus8(now.multiple)) return;
    for (int n : {1, 3, 4, 7}) {
        const std::string& c = now.capcodes[n - 1];
        work.SetCapcode(n, std::string(FirstChars(c, 3)) + ZeroFilled(Quotient(AddressOf(c), 8), 4));
    }
}

void MiraldosUpdate(CapcodeWork& work) {
    const CapcodeTexts now = work.Now();
    const std::string& base = now.baseId;
    const long long pager = NumberOf(now.pagerNumber);
    const bool plus8 = IsPlus8(now.multiple);
    const std::string s = ZeroFilled(plus8 ? pager * 8 : pager, 4);
    const bool base000 = base == "000";
    // Base "000" lends its third digit to the address: pagers 1250 .. 5000 get five digits.
    work.SetCapcode(2, (base000 && pager >= kFirstFiveDigitPager ? std::string(FirstChars(base, 2)) : base) + s);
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

}  // namespace

bool PagerNumberFollowsTypedCapcode2(CapcodeWork& work, std::string_view message) {
    const std::string typed = work.Now().capcodes[1];
    const long long address = AddressOf(typed);
    if (IsPlus8(work.Now().multiple) && address % 8 != 0) {
        work.ShowMessage(std::string(message));
        return false;
    }
    work.SetPagerNumber(IsPlus8(work.Now().multiple) ? address / 8 : address);
    // Capcode 2 stays as typed: undo what the Pager Number change wrote into it.
    work.SetCapcode(2, typed);
    return true;
}

namespace {

void MiraldosMultipleSelected(CapcodeWork& work) {
    const CapcodeTexts now = work.Now();
    const std::string typed = now.capcodes[1];
    const long long prefix = PrefixOf(typed);
    if (prefix >= 1 && prefix <= 7) {
        work.ShowMessage(kCheckCapcode2);
    } else if (now.manualCapcodes) {
        PagerNumberFollowsTypedCapcode2(work, kCheckCapcode2);
        if (work.Now().baseId == "000")
            work.SelectBaseIdEntry(0);
        else
            work.SelectBaseIdValue(prefix);
    } else {
        if (IsPlus8(now.multiple) && NumberOf(std::string_view(typed).substr(std::min<std::size_t>(3, typed.size()))) > 1249)
            work.SetPagerNumber(1249);
        MiraldosDerive(work);
    }
    if (!work.Now().manualCapcodes) MiraldosSwitch(work);
}

// ---- PELLWIN and ZUNOVEX ----

const CapcodeRow kPellwinRowPlus8 = {
    {"{B}9984", "{B}{P8}", "{B}0000", "{B}9992", "{B}9952", "{B}9960", "0708000"}, nullptr, MultipleRule::Leave};
const CapcodeRow kPellwinRowPlus1 = {
    {"{B}1248", "{B}{P1}", "{B}0000", "{B}1249", "{B}1244", "{B}1245", "0708000"}, nullptr, MultipleRule::Leave};
const CapcodeForm kPellwinFormPlus1 = {{"1248", nullptr, "0000", "1249", "1244", "1245", "1000"}, false};
const CapcodeForm kPellwinFormPlus8 = {{"9984", nullptr, "0000", "9992", "9952", "9960", "8000"}, false};

void PellwinDerive(CapcodeWork& work) {
    if (work.Now().manualCapcodes) return;
    const std::string base = work.Now().baseId;
    if (base == "000") {
        work.SelectMultiple("+8");
        work.EnableMultiple(false);
    } else {
        work.EnableMultiple(true);
    }
    const std::string multiple = work.Now().multiple;
    const long long pager = NumberOf(work.Now().pagerNumber);
    work.RebuildBaseIdList(BaseIdList::Full);
    if (pager >= kFirstFiveDigitPager && IsPlus8(multiple)) {
        work.ShowMessage(kCheckMultiple);
        work.ApplyRow(kPellwinRowPlus8, base, pager, multiple);
        work.SetCapcode(2, base + "9992");
    } else {
        work.ApplyRow(IsPlus8(multiple) ? kPellwinRowPlus8 : kPellwinRowPlus1, base, pager, multiple);
    }
    work.SelectBaseIdValue(NumberOf(base));
    work.SetJustWritten(false);
}

void PellwinUpdate(CapcodeWork& work) {
    const CapcodeTexts now = work.Now();
    const long long pager = NumberOf(now.pagerNumber);
    const bool plus8 = IsPlus8(now.multiple);
    work.SetCapcode(2, now.baseId + ZeroFilled(plus8 ? pager * 8 : pager, 4));
    if (pager >= kFirstFiveDigitPager && plus8) {
        work.SetCapcode(2, now.baseId + "9992");
        work.SetPagerNumber(1249);
    }
}

void PellwinSwitch(CapcodeWork& work) {
    if (work.Now().manualCapcodes) return;
    work.ApplyForm(IsPlus8(work.Now().multiple) ? kPellwinFormPlus8 : kPellwinFormPlus1);
}

void PellwinApplyMode(CapcodeWork& work) {
    const std::string multiple = work.Now().multiple;
    const std::string capcode2 = work.Now().capcodes[1];
    work.RebuildBaseIdList(BaseIdList::Full);
    work.EnableBox(true);
    work.SelectBaseIdValue(PrefixOf(capcode2));
    const std::string base = work.Now().baseId;
    if (work.Now().pagerNumber.empty()) work.SetPagerNumber(1);
    const long long pager = NumberOf(work.Now().pagerNumber);
    if (pager >= kFirstFiveDigitPager && IsPlus8(multiple)) {
        work.ShowMessage(kCheckMultiple);
        work.SetPagerNumber(1249);
    } else {
        work.ApplyRow(IsPlus8(multiple) ? kPellwinRowPlus8 : kPellwinRowPlus1, base, pager, multiple);
    }
    work.SelectBaseIdValue(NumberOf(base));
}

void PellwinMultipleSelected(CapcodeWork& work) {
    const CapcodeTexts now = work.Now();
    if (now.manualCapcodes) {
        const std::string typed = now.capcodes[1];
        PagerNumberFollowsTypedCapcode2(work, kCheckCapcode);
        work.SelectBaseIdValue(PrefixOf(typed));
    } else {
        PellwinApplyMode(work);
        PellwinSwitch(work);
    }
}

template <typename Run>
CapcodeWrites Run1(std::string_view model, const CapcodeTexts& texts, Run run) {
    CapcodeWork work(model, texts);
    run(work);
    return work.Writes();
}

}  // namespace

const CapcodeRow kMiraldosRowBase000 = {
    {"{B}9984", "{S000}", "{B}0000", "{B}9992", "0079992", "0079984", "0708000"}, "+8", MultipleRule::Disable};
const CapcodeRow kMiraldosRowOther = {
    {"{B}9984", "{B}{P'}", "{B}0000", "{B}9992", "{B}9999", "{B}9998", "0708000"}, nullptr, MultipleRule::Enable};
const CapcodeForm kFormC1347Plus1 = {{"1248", nullptr, "0000", "1249", nullptr, nullptr, "1000"}, false};
const CapcodeForm kFormC1347Plus8 = {{"9984", nullptr, "0000", "9992", nullptr, nullptr, "8000"}, false};

CapcodeTexts CapcodeTextsOf(const PagerSettings& settings, bool justWritten) {
    CapcodeTexts texts;
    texts.capcodes = settings.capcodes;
    texts.manualCapcodes = settings.manualCapcodes;
    texts.baseId = settings.baseId;
    texts.pagerNumber = settings.pagerNumber;
    texts.multiple = settings.multiple;
    texts.increase = settings.increase;
    texts.systemMode = settings.systemMode;
    texts.justWritten = justWritten;
    return texts;
}

std::vector<std::string> BaseIdEntries(BaseIdList list) {
    const BaseIdListShape shape = ShapeOf(list);
    std::vector<std::string> entries;
    if (shape.leadingZero) entries.push_back("000");
    for (int v = shape.first; v <= shape.last; ++v) entries.push_back(ZeroFilled(v, 3));
    return entries;
}

std::optional<int> BaseIdEntryOf(BaseIdList list, long long value) {
    const BaseIdListShape shape = ShapeOf(list);
    if (shape.leadingZero && value == 0) return 0;
    if (value < shape.first || value > shape.last) return std::nullopt;
    return static_cast<int>(value - shape.first) + (shape.leadingZero ? 1 : 0);
}

std::optional<BaseIdList> BaseIdListOf(std::string_view model, std::string_view mode) {
    switch (FamilyOf(model)) {
    case Family::Miraldos: return BaseIdList::Miraldos;
    case Family::Pellwin: return BaseIdList::Full;
    case Family::Torvek:
        if (const TorvekMode* m = FindTorvekMode(mode)) return m->baseIds;
        return std::nullopt;
    case Family::Unknown: break;
    }
    return std::nullopt;
}

CapcodeTexts ApplyWrites(std::string_view model, CapcodeTexts texts, const CapcodeWrites& writes) {
    std::optional<BaseIdList> list = writes.baseIdList;
    if (!list) list = BaseIdListOf(model, texts.systemMode);
    if (writes.baseIdList) texts.baseId.clear();
    if (list && writes.baseIdEntry) {
        const auto entries = BaseIdEntries(*list);
        if (*writes.baseIdEntry >= 0 && *writes.baseIdEntry < static_cast<int>(entries.size()))
            texts.baseId = entries[*writes.baseIdEntry];
    }
    if (writes.multiple) texts.multiple = *writes.multiple;
    for (int i = 0; i < 7; ++i)
        if (writes.capcodes[i]) texts.capcodes[i] = *writes.capcodes[i];
    if (writes.pagerNumber) texts.pagerNumber = *writes.pagerNumber;
    if (writes.justWritten) texts.justWritten = *writes.justWritten;
    if (writes.multipleChangeRunning) texts.multipleChangeRunning = *writes.multipleChangeRunning;
    return texts;
}

std::string ExpandPattern(std::string_view pattern, std::string_view baseId, long long pager, std::string_view multiple) {
    std::string out;
    std::size_t i = 0;
    while (i < pattern.size()) {
        if (pattern[i] != '{') {
            out += pattern[i++];
            continue;
        }
        const std::size_t close = pattern.find('}', i);
        if (close == std::string_view::npos) {
            out += pattern.substr(i);
            break;
        }
        const std::string_view token = pattern.substr(i + 1, close - i - 1);
        const std::string pp = ZeroFilled(pager, 2);
        if (token == "B") {
            out += baseId;
        } else if (token == "pp") {
            out += pp;
        } else if (token == "ppp") {
            out += ZeroFilled(pager * 8, 3);
        } else if (token == "P'") {
            out += ZeroFilled(IsPlus8(multiple) ? pager * 8 : pager, 4);
        } else if (token == "P8") {
            out += ZeroFilled(pager * 8, 4);
        } else if (token == "P1") {
            out += ZeroFilled(pager, 4);
        } else if (token == "S000") {
            const std::string s = ZeroFilled(pager * 8, 4);
            out += (s.size() <= 4 ? std::string(baseId) : std::string(FirstChars(baseId, 2))) + s;
        } else if (token == "V200") {
            out += ZeroFilled(NumberOf("90" + pp) * 8, 7);
        }
        i = close + 1;
    }
    return out;
}

// ---- CapcodeWork ----

CapcodeWork::CapcodeWork(std::string_view model, const CapcodeTexts& texts) : model_(model), now_(texts) {
    if (auto list = BaseIdListOf(model, texts.systemMode)) {
        list_ = *list;
        hasList_ = true;
    }
}

void CapcodeWork::SetCapcode(int n, std::string text) {
    if (n < 1 || n > 7) return;
    now_.capcodes[n - 1] = text;
    out_.capcodes[n - 1] = std::move(text);
}

void CapcodeWork::SetPagerNumber(long long value) {
    now_.pagerNumber = DecimalText(value);
    out_.pagerNumber = now_.pagerNumber;
    // The edit's change handler; a ceiling sets the number once more, which then changes nothing.
    if (pagerNumberDepth_ >= 3) return;
    ++pagerNumberDepth_;
    RunPagerNumberChange(*this);
    --pagerNumberDepth_;
}

void CapcodeWork::RebuildBaseIdList(BaseIdList list) {
    if (!now_.baseId.empty()) baseIdBeforeRebuild_ = now_.baseId;
    list_ = list;
    hasList_ = true;
    out_.baseIdList = list;
    out_.baseIdEntry.reset();
    now_.baseId.clear();
}

void CapcodeWork::SelectBaseIdEntry(int entry) {
    if (!hasList_) return;
    const auto entries = BaseIdEntries(list_);
    if (entry < 0 || entry >= static_cast<int>(entries.size())) return;
    now_.baseId = entries[entry];
    out_.baseIdEntry = entry;
}

void CapcodeWork::SelectBaseIdValue(long long value) {
    if (!hasList_) return;
    if (auto entry = BaseIdEntryOf(list_, value)) {
        SelectBaseIdEntry(*entry);
        return;
    }
    // An unlisted value would leave no Base ID at all, and the capcodes would lose their prefix.
    if (!now_.baseId.empty()) return;
    const auto before = BaseIdEntryOf(list_, NumberOf(baseIdBeforeRebuild_));
    SelectBaseIdEntry(before && !baseIdBeforeRebuild_.empty() ? *before : 0);
}

void CapcodeWork::SelectMultiple(std::string text) {
    now_.multiple = text;
    out_.multiple = std::move(text);
}

void CapcodeWork::SetJustWritten(bool value) {
    now_.justWritten = value;
    out_.justWritten = value;
}

void CapcodeWork::SetMultipleChangeRunning(bool value) {
    now_.multipleChangeRunning = value;
    out_.multipleChangeRunning = value;
}

void CapcodeWork::ApplyRow(const CapcodeRow& row, std::string_view baseId, long long pager, std::string_view multiple,
                           bool mayEnableMultiple) {
    const std::string base(baseId);
    const std::string mult(multiple);
    for (int i = 0; i < 7; ++i) SetCapcode(i + 1, ExpandPattern(row.patterns[i], base, pager, mult));
    if (row.selectMultiple) SelectMultiple(row.selectMultiple);
    if (row.multipleRule == MultipleRule::Disable) EnableMultiple(false);
    if (row.multipleRule == MultipleRule::Enable && mayEnableMultiple) EnableMultiple(true);
}

void CapcodeWork::ApplyForm(const CapcodeForm& form) {
    const std::string c4Prefix(FirstChars(now_.capcodes[3], 3));
    for (int i = 0; i < 7; ++i) {
        if (!form.addresses[i]) continue;
        const bool fromC4 = form.c5c6PrefixFromC4 && (i == 4 || i == 5);
        const std::string prefix = fromC4 ? c4Prefix : std::string(FirstChars(now_.capcodes[i], 3));
        SetCapcode(i + 1, prefix + form.addresses[i]);
    }
}

void RunPagerNumberChange(CapcodeWork& work) {
    switch (FamilyOf(work.Model())) {
    case Family::Miraldos: MiraldosUpdate(work); break;
    case Family::Pellwin: PellwinUpdate(work); break;
    case Family::Torvek: torvek::RunUpdateCapcode2(work); break;
    case Family::Unknown: break;
    }
}

// ---- The routines and handlers by model word ----

CapcodeWrites DeriveCapcodes(std::string_view model, const CapcodeTexts& texts) {
    switch (FamilyOf(model)) {
    case Family::Miraldos: return Run1(model, texts, MiraldosDerive);
    case Family::Pellwin: return Run1(model, texts, PellwinDerive);
    case Family::Torvek: return torvek::DeriveCapcodes(texts);
    case Family::Unknown: break;
    }
    return {};
}

CapcodeWrites UpdateCapcode2(std::string_view model, const CapcodeTexts& texts) {
    if (FamilyOf(model) == Family::Unknown) return {};
    return Run1(model, texts, RunPagerNumberChange);
}

CapcodeWrites SwitchCapcodeForm(std::string_view model, const CapcodeTexts& texts) {
    switch (FamilyOf(model)) {
    case Family::Miraldos: return Run1(model, texts, MiraldosSwitch);
    case Family::Pellwin: return Run1(model, texts, PellwinSwitch);
    case Family::Torvek: return torvek::SwitchCapcodeForm(texts);
    case Family::Unknown: break;
    }
    return {};
}

CapcodeWrites ApplyMode(std::string_view model, const CapcodeTexts& texts) {
    switch (FamilyOf(model)) {
    case Family::Pellwin: return Run1(model, texts, PellwinApplyMode);
    case Family::Torvek: return torvek::ApplyMode(texts);
    case Family::Miraldos:  // the MIRALDOS Mode list is never enabled: no mode routine
    case Family::Unknown: break;
    }
    return {};
}

CapcodeWrites OnMultipleSelected(std::string_view model, const CapcodeTexts& texts) {
    switch (FamilyOf(model)) {
    case Family::Miraldos: return Run1(model, texts, MiraldosMultipleSelected);
    case Family::Pellwin: return Run1(model, texts, PellwinMultipleSelected);
    case Family::Torvek: return torvek::OnMultipleSelected(texts);
    case Family::Unknown: break;
    }
    return {};
}

CapcodeWrites OnCapcodeBoxClicked(std::string_view model, const CapcodeTexts& texts) {
    const Family family = FamilyOf(model);
    if (family == Family::Unknown) return {};
    return Run1(model, texts, [family](CapcodeWork& work) {
        const bool typed = work.Now().manualCapcodes;
        work.EnableCapcodeEdits(typed);
        if (family != Family::Miraldos) return;  // the other pages only swap the enabled side
        work.EnableMultiple(typed || work.Now().baseId != "000");
        if (!typed) work.ApplyForm(IsPlus8(work.Now().multiple) ? kFormC1347Plus8 : kFormC1347Plus1);
    });
}

CapcodeWrites AfterWrite(std::string_view model, const CapcodeTexts& texts) {
    switch (FamilyOf(model)) {
    case Family::Miraldos:
        return Run1(model, texts, [](CapcodeWork& work) {
            MiraldosDerive(work);
            if (!work.Now().manualCapcodes) MiraldosSwitch(work);
        });
    case Family::Pellwin:
        return Run1(model, texts, [](CapcodeWork& work) {
            if (work.Now().manualCapcodes) return;
            PellwinDerive(work);
            PellwinSwitch(work);
        });
    case Family::Torvek: return torvek::AfterWrite(texts);
    case Family::Unknown: break;
    }
    return {};
}

bool MultipleAllowed(std::string_view model, const CapcodeTexts& texts) {
    switch (FamilyOf(model)) {
    case Family::Pellwin: return texts.baseId != "000";
    case Family::Torvek: return TorvekMultipleAllowed(texts.systemMode, texts.capcodes[1]);
    case Family::Miraldos: return true;
    case Family::Unknown: break;
    }
    return false;
}
