/*
 * Reaches a model's traits through its descriptor. Maps words to models by an exact-match search
 * over every descriptor.
 */
#include "protocol/ModelTraits.h"

#include "protocol/PagerModelDescriptor.h"

const ModelTraits& TraitsOf(PagerModel model) { return *Descriptor(model).traits; }

std::string_view ModelWord(PagerModel model) { return TraitsOf(model).word; }

std::optional<PagerModel> ModelFromWord(std::string_view word) {
    for (const PagerModelDescriptor* descriptor : AllModels())
        if (descriptor->traits->word == word) return descriptor->traits->model;
    return std::nullopt;
}
