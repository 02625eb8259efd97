/*
 * Keeps the four model descriptors in one fixed list and finds them by model value. FindDescriptor
 * gives null for a value that names no model. Descriptor falls back to the last entry instead, so
 * it never yields null.
 */
#include "protocol/PagerModelDescriptor.h"

#include "protocol/models/Models.h"

namespace {

// AllModels returns this order, which matches kPagerModels.
constexpr const PagerModelDescriptor* kAllModels[] = {&kMiraldosModel, &kTorvekModel, &kPellwinModel,
                                                      &kZunovexModel};

}  // namespace

std::span<const PagerModelDescriptor* const> AllModels() { return kAllModels; }

const PagerModelDescriptor* FindDescriptor(PagerModel model) {
    for (const PagerModelDescriptor* descriptor : kAllModels)
        if (descriptor->model == model) return descriptor;
    return nullptr;
}

const PagerModelDescriptor& Descriptor(PagerModel model) {
    const PagerModelDescriptor* descriptor = FindDescriptor(model);
    return descriptor ? *descriptor : *kAllModels[std::size(kAllModels) - 1];
}
