/*
 * Implements the capcode engine that model routines run on. ShapeOf describes each Base ID list,
 * and BaseIdEntries and BaseIdEntryOf turn that shape into entry texts and entry indexes.
 * ExpandPattern fills a row's capcode patterns. CapcodeWork keeps two copies of the page state:
 * now_ is what later reads see, and out_ records only the fields written. RunModelRoutine builds a
 * CapcodeWork from page texts, runs one routine and returns the recorded writes, which ApplyWrites
 * can fold back into texts.
 */
#include "protocol/CapcodeEngine.h"

#include "protocol/NumberText.h"

namespace {

// A list is an optional "000" followed by every value from first through last.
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
    // Reached only for a value outside the enumerators, which then gets the Full shape.
    return {false, 0, 200};
}

}  // namespace

// For "0120040", PrefixOf gives 12 and AddressOf gives 40.
long long PrefixOf(std::string_view capcode) { return NumberOf(FirstChars(capcode, 3)); }
long long AddressOf(std::string_view capcode) { return NumberOf(LastChars(capcode, 4)); }

// Under Base ID 000 the row forces "+8" and disables Multiple; the other row enables Multiple and
// leaves the selection alone.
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

// For Miraldos this gives "000" and then "008" through "199", which is 193 entries.
std::vector<std::string> BaseIdEntries(BaseIdList list) {
    const BaseIdListShape shape = ShapeOf(list);
    std::vector<std::string> entries;
    if (shape.leadingZero) entries.push_back("000");
    for (int v = shape.first; v <= shape.last; ++v) entries.push_back(ZeroFilled(v, 3));
    return entries;
}

// For TorvekVanto, value 0 gives entry 0, value 8 gives 1 (8 − 8 + 1) and value 5 gives none. For
// TorvekHme, 0 gives none because that list has no leading "000".
std::optional<int> BaseIdEntryOf(BaseIdList list, long long value) {
    const BaseIdListShape shape = ShapeOf(list);
    if (shape.leadingZero && value == 0) return 0;
    if (value < shape.first || value > shape.last) return std::nullopt;
    return static_cast<int>(value - shape.first) + (shape.leadingZero ? 1 : 0);
}

// A rebuilt list replaces the caller's list and empties the Base ID before any entry is selected.
// An entry outside the new list therefore leaves the Base ID empty, and with no list at all an
// entry write is ignored.
CapcodeTexts ApplyWrites(std::optional<BaseIdList> list, CapcodeTexts texts, const CapcodeWrites& writes) {
    if (writes.baseIdList) list = writes.baseIdList;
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

// An unknown token expands to nothing, and an unclosed "{" is copied as it stands. Example:
// "{B}{P'}" with Base ID "012", pager 5 and "+8" gives "012" + "0040". For "{V200}" with pager 5
// the number is 9005 × 8 = 72040, which gives "0072040".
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
            // At pager 1250, P × 8 is 10000, which is five digits, so only "01" of Base ID "012"
            // is kept.
            out += (s.size() <= 4 ? std::string(baseId) : std::string(FirstChars(baseId, 2))) + s;
        } else if (token == "V200") {
            out += ZeroFilled(NumberOf("90" + pp) * 8, 7);
        }
        i = close + 1;
    }
    return out;
}

// ---- CapcodeWork ----

CapcodeWork::CapcodeWork(const CapcodeTexts& texts, std::optional<BaseIdList> list, Step pagerNumberChange)
    : now_(texts), pagerNumberChange_(pagerNumberChange) {
    if (list) {
        list_ = *list;
        hasList_ = true;
    }
}

void CapcodeWork::SetCapcode(int n, std::string text) {
    // A number outside 1..7 writes nothing.
    if (n < 1 || n > 7) return;
    now_.capcodes[n - 1] = text;
    out_.capcodes[n - 1] = std::move(text);
}

void CapcodeWork::SetPagerNumber(long long value) {
    now_.pagerNumber = DecimalText(value);
    out_.pagerNumber = now_.pagerNumber;
    // The edit's change handler; a ceiling sets the number once more, which then changes nothing.
    if (pagerNumberDepth_ >= 3 || !pagerNumberChange_) return;
    ++pagerNumberDepth_;
    pagerNumberChange_(*this);
    --pagerNumberDepth_;
}

void CapcodeWork::RebuildBaseIdList(BaseIdList list) {
    // The previous Base ID is kept only when it is non-empty, so a second rebuild in a row still
    // remembers the value from before the first.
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
    // An out-of-range entry leaves both the state and the writes untouched.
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
    // Example: after a rebuild from "000" into TorvekHme, 0 is not listed there, so entry 0
    // ("001") is chosen. An empty remembered text also falls back to entry 0.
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
    // Capcodes are written in order 1 to 7, before Multiple is selected and before its enabling
    // rule is applied.
    for (int i = 0; i < 7; ++i) SetCapcode(i + 1, ExpandPattern(row.patterns[i], base, pager, mult));
    if (row.selectMultiple) SelectMultiple(row.selectMultiple);
    if (row.multipleRule == MultipleRule::Disable) EnableMultiple(false);
    if (row.multipleRule == MultipleRule::Enable && mayEnableMultiple) EnableMultiple(true);
}

void CapcodeWork::ApplyForm(const CapcodeForm& form) {
    // C4's prefix is taken before any write, so C5 and C6 get the prefix C4 had when the form
    // started.
    const std::string c4Prefix(FirstChars(now_.capcodes[3], 3));
    for (int i = 0; i < 7; ++i) {
        if (!form.addresses[i]) continue;
        const bool fromC4 = form.c5c6PrefixFromC4 && (i == 4 || i == 5);
        const std::string prefix = fromC4 ? c4Prefix : std::string(FirstChars(now_.capcodes[i], 3));
        // Example: kFormC1347Plus8 turns C1 "0125000" into "012" + "9984".
        SetCapcode(i + 1, prefix + form.addresses[i]);
    }
}

bool PagerNumberFollowsTypedCapcode2(CapcodeWork& work, std::string_view message) {
    // The typed capcode 2 is copied here because SetPagerNumber runs the change handler, which can
    // rewrite capcode 2 in now_.
    const std::string typed = work.Now().capcodes[1];
    const long long address = AddressOf(typed);
    // Under "+8", "0120041" has address 41, which is not a multiple of 8, so the message is shown.
    // "0120040" gives pager 40 / 8 = 5.
    if (IsPlus8(work.Now().multiple) && address % 8 != 0) {
        work.ShowMessage(std::string(message));
        return false;
    }
    work.SetPagerNumber(IsPlus8(work.Now().multiple) ? address / 8 : address);
    // Capcode 2 stays as typed: undo what the Pager Number change wrote into it.
    work.SetCapcode(2, typed);
    return true;
}

void FollowCapcodeBox(CapcodeWork& work) { work.EnableCapcodeEdits(work.Now().manualCapcodes); }

CapcodeWrites RunModelRoutine(const CapcodeModel& model, CapcodeWork::Step CapcodeModel::*routine,
                              const CapcodeTexts& texts) {
    // The list comes from the model for the page's current system mode. A null routine leaves the
    // writes empty.
    CapcodeWork work(texts, model.baseIds(texts.systemMode), model.updateCapcode2);
    if (const CapcodeWork::Step step = model.*routine) step(work);
    return work.Writes();
}
