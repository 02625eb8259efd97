// The list of pager model descriptors: every model value has exactly its own descriptor, and the
// parts the rest of the code reads from it belong to that model.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "protocol/CommandTraits.h"
#include "protocol/ModelTraits.h"
#include "protocol/PageTables.h"
#include "protocol/PagerModelDescriptor.h"

namespace {

TEST(ModelDescriptors, EveryModelHasItsOwnDescriptorInTheList) {
    ASSERT_EQ(AllModels().size(), std::size(kPagerModels));
    std::set<std::string> words;
    for (std::size_t index = 0; index < std::size(kPagerModels); ++index) {
        const PagerModel model = kPagerModels[index];
        const PagerModelDescriptor* descriptor = FindDescriptor(model);
        ASSERT_NE(descriptor, nullptr) << index;
        SCOPED_TRACE(std::string(descriptor->traits->word));
        // The window makes its pages in the list's order and finds them by it.
        EXPECT_EQ(AllModels()[index], descriptor);
        EXPECT_EQ(&Descriptor(model), descriptor);
        EXPECT_EQ(descriptor->model, model);
        EXPECT_EQ(descriptor->traits->model, model);
        EXPECT_EQ(descriptor->pageTable().model, model);
        EXPECT_EQ(ModelFromWord(descriptor->traits->word), model);
        EXPECT_TRUE(words.insert(std::string(descriptor->traits->word)).second);
        EXPECT_NE(descriptor->capcodes, nullptr);
        EXPECT_FALSE(descriptor->writeChecks.empty());
        EXPECT_FALSE(descriptor->saveChecks.empty());
        EXPECT_FALSE(descriptor->read->fillSteps.empty());
    }
}

TEST(ModelDescriptors, AValuePastTheModelsHasNone) {
    const auto unknown = static_cast<PagerModel>(std::size(kPagerModels));
    EXPECT_EQ(FindDescriptor(unknown), nullptr);
    EXPECT_EQ(ModelFromWord("QUENLARK"), std::nullopt);
}

// The benchmark's prescribed READ time counts the Mode-carrying pages' settle once, from their fill steps.
TEST(ModelDescriptors, PrescribedReadCountsTheModeSettleOfTheFillSteps) {
    struct Case {
        PagerModel model;
        bool hid;
        int ms;
    };
    const Case cases[] = {
        {PagerModel::Miraldos, false, 180 + 300 + 100 + 20 + 20},
        {PagerModel::Miraldos, true, 210 + 150 + 200 + 200 + 100 + 20 + 20},
        {PagerModel::Torvek, false, 600 + 2400 + 50 + 50 + 50 + kModeSettleMs},
        {PagerModel::Zunovex, false, 1500 + 750 + 50 + 50 + 50 + kModeSettleMs},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrescribedReadMs(c.model, false, c.hid), c.ms) << ModelWord(c.model) << " hid " << c.hid;
}

}  // namespace
