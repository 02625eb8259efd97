/*
 * Turns a page's capcode handler calls into routines of the pager model's own capcode model, found
 * through the model's descriptor. Each handler passes Run a pointer to one routine field, and Run
 * hands that to RunModelRoutine together with the page's texts. A model with no capcode model gets
 * no writes, no Base ID list, no Mode choice and no Multiple.
 */
#include "protocol/CapcodeRoutines.h"

#include "protocol/PagerModelDescriptor.h"

namespace {

// None for a value past the models: such a model writes nothing.
const CapcodeModel* CapcodeModelOf(PagerModel model) {
    const PagerModelDescriptor* descriptor = FindDescriptor(model);
    return descriptor ? descriptor->capcodes : nullptr;
}

// `routine` picks one `CapcodeWork::Step` field of `CapcodeModel`, so every public handler below
// shares this one lookup. A model without a capcode model yields an empty `CapcodeWrites` instead
// of running anything.
CapcodeWrites Run(PagerModel model, CapcodeWork::Step CapcodeModel::*routine, const CapcodeTexts& texts) {
    const CapcodeModel* capcodes = CapcodeModelOf(model);
    return capcodes ? RunModelRoutine(*capcodes, routine, texts) : CapcodeWrites{};
}

}  // namespace

std::optional<BaseIdList> BaseIdListOf(PagerModel model, std::string_view mode) {
    const CapcodeModel* capcodes = CapcodeModelOf(model);
    return capcodes ? capcodes->baseIds(mode) : std::nullopt;
}

std::string BaseIdTextAt(PagerModel model, std::string_view modeText, int index) {
    // With no list (no capcode model, or a Mode the model does not know), the TorvekVanto list
    // stands in. The entries are built afresh on every call.
    const BaseIdList list = BaseIdListOf(model, modeText).value_or(BaseIdList::TorvekVanto);
    const std::vector<std::string> entries = BaseIdEntries(list);
    // A negative index, or one equal to or above the entry count (3 on a three-entry list), gives
    // the empty text.
    if (index < 0 || index >= static_cast<int>(entries.size())) return {};
    return entries[static_cast<std::size_t>(index)];
}

CapcodeTexts ApplyWrites(PagerModel model, CapcodeTexts texts, const CapcodeWrites& writes) {
    // The list is chosen from the Mode that `texts` holds as passed in. The list-taking overload
    // then applies the writes to the moved texts.
    const std::optional<BaseIdList> list = BaseIdListOf(model, texts.systemMode);
    return ApplyWrites(list, std::move(texts), writes);
}

CapcodeWrites DeriveCapcodes(PagerModel model, const CapcodeTexts& texts) {
    return Run(model, &CapcodeModel::deriveCapcodes, texts);
}
CapcodeWrites UpdateCapcode2(PagerModel model, const CapcodeTexts& texts) {
    return Run(model, &CapcodeModel::updateCapcode2, texts);
}
CapcodeWrites SwitchCapcodeForm(PagerModel model, const CapcodeTexts& texts) {
    return Run(model, &CapcodeModel::switchCapcodeForm, texts);
}
CapcodeWrites ApplyMode(PagerModel model, const CapcodeTexts& texts) {
    return Run(model, &CapcodeModel::applyMode, texts);
}
CapcodeWrites OnMultipleSelected(PagerModel model, const CapcodeTexts& texts) {
    return Run(model, &CapcodeModel::onMultipleSelected, texts);
}
CapcodeWrites OnCapcodeBoxClicked(PagerModel model, const CapcodeTexts& texts) {
    return Run(model, &CapcodeModel::onCapcodeBoxClicked, texts);
}
CapcodeWrites AfterWrite(PagerModel model, const CapcodeTexts& texts) {
    return Run(model, &CapcodeModel::afterWrite, texts);
}

std::optional<ModeChoice> ModeChoiceOf(PagerModel model, std::string_view mode) {
    const CapcodeModel* capcodes = CapcodeModelOf(model);
    // `modeChoice` is checked before it is called, because a model may leave it unset. Unset gives
    // none, just as an unknown Mode does.
    return capcodes && capcodes->modeChoice ? capcodes->modeChoice(mode) : std::nullopt;
}

bool MultipleAllowed(PagerModel model, const CapcodeTexts& texts) {
    const CapcodeModel* capcodes = CapcodeModelOf(model);
    // With no capcode model, Multiple is not allowed.
    return capcodes && capcodes->multipleAllowed(texts);
}
