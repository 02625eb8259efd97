// The page model without a window: what each model's page holds after its start, the user's
// choices, LOAD's and READ's fill and WRITE's move to the next pager, with the worked values the
// window's pages show.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "protocol/CommandTraits.h"
#include "session/PageModel.h"

namespace {

using Capcodes = std::array<std::string, 7>;

AccessLevel Master() { return AccessLevel::Master; }

// WRITE's move on a page that was just written, as the sequence makes it.
void AfterWrite(PageModel& page) {
    const WriteTraits& traits = WriteTraitsOf(page.Model(), false);
    page.MoveToNextPager(traits.nextPager(page.ReadSettings()), traits.advancesWriteCounter);
    page.RunAfterWrite();
}

struct ModelCase {
    const char* name;
    PagerModel model;
    std::function<void(PageModel&)> actions;
    Capcodes capcodes;
    std::string baseId, pagerNumber, multiple;
    bool multipleEnabled;
    std::string writeCounter = {};
};

void PrintTo(const ModelCase& c, std::ostream* out) { *out << c.name; }

const Capcodes kMiraldosStart = {"0009984", "0000008", "0000000", "0009992", "0079992", "0079984", "0708000"};
const Capcodes kPellwinStart = {"0009984", "0000008", "0000000", "0009992", "0009952", "0009960", "0708000"};

const std::vector<ModelCase> kModelCases = {
    {"MiraldosStart", PagerModel::Miraldos, {}, kMiraldosStart, "000", "1", "+8", false, "0001"},
    {"TorvekStart", PagerModel::Torvek, {},
     {"0017288", "0010008", "0010000", "0017296", "0017304", "0017312", "0708000"}, "001", "1", "+8", true},
    {"PellwinStart", PagerModel::Pellwin, {}, kPellwinStart, "000", "1", "+8", false},
    {"ZunovexStart", PagerModel::Zunovex, {}, kPellwinStart, "000", "1", "+8", false},
    // Typing the Pager Number recomputes capcode 2 at once; choosing the Base ID derives all.
    {"MiraldosBaseIdAndPager", PagerModel::Miraldos,
     [](PageModel& p) {
         p.Choose(PageField::BaseId, "008");
         p.SetField(PageField::PagerNumber, "5");
     },
     {"0089984", "0080040", "0080000", "0089992", "0089999", "0089998", "0708000"}, "008", "5", "+8", true, "0001"},
    {"PellwinPlusOne", PagerModel::Pellwin,
     [](PageModel& p) {
         p.Choose(PageField::BaseId, "012");
         p.Choose(PageField::Multiple, "+1");
         p.SetField(PageField::PagerNumber, "5");
     },
     {"0121248", "0120005", "0120000", "0121249", "0121244", "0121245", "0701000"}, "012", "5", "+1", true},
    {"ZunovexPagerCeiling", PagerModel::Zunovex,
     [](PageModel& p) {
         p.Choose(PageField::BaseId, "012");
         p.SetField(PageField::PagerNumber, "1300");
     },
     {"0129984", "0129992", "0120000", "0129992", "0129952", "0129960", "0708000"}, "012", "1249", "+8", true},
    {"TorvekPagerTyped", PagerModel::Torvek, [](PageModel& p) { p.SetField(PageField::PagerNumber, "2"); },
     {"0017288", "0010016", "0010000", "0017296", "0017304", "0017312", "0708000"}, "001", "2", "+8", true},
    // LOAD: the Pager Number last, so capcode 2 follows the loaded Base ID, number and Multiple.
    {"PellwinLoad", PagerModel::Pellwin,
     [](PageModel& p) {
         PageUpdate update;
         for (std::size_t i = 0; i < 7; ++i) update.capcodes[i] = "0129999";
         update.baseId = "012";
         update.multiple = "+1";
         update.pagerNumber = "5";
         update.multipleEnabled = true;
         p.Load(update);
     },
     {"0129999", "0120005", "0129999", "0129999", "0129999", "0129999", "0129999"}, "012", "5", "+1", true},
    // WRITE moves on to the next pager: its number from capcode 2 plus one, the counter on.
    {"MiraldosNextPager", PagerModel::Miraldos,
     [](PageModel& p) {
         p.Choose(PageField::BaseId, "008");
         p.SetField(PageField::PagerNumber, "5");
         AfterWrite(p);
     },
     {"0089984", "0080048", "0080000", "0089992", "0089999", "0089998", "0708000"}, "008", "6", "+8", true, "0002"},
    {"PellwinNextPager", PagerModel::Pellwin,
     [](PageModel& p) {
         p.Choose(PageField::BaseId, "012");
         p.SetField(PageField::PagerNumber, "5");
         AfterWrite(p);
     },
     {"0129984", "0120048", "0120000", "0129992", "0129952", "0129960", "0708000"}, "012", "6", "+8", true},
    // READ of another model puts the counter back to its first entry.
    {"MiraldosCounterReset", PagerModel::Miraldos,
     [](PageModel& p) {
         AfterWrite(p);
         p.ResetWriteCounter();
     },
     {"0009984", "0000016", "0000000", "0009992", "0079992", "0079984", "0708000"}, "000", "2", "+8", false, "0001"},
};

class PageModels : public ::testing::TestWithParam<ModelCase> {};

TEST_P(PageModels, HoldWhatTheirPageShows) {
    const ModelCase& c = GetParam();
    PageModel page(c.model, Master);
    page.Start();
    if (c.actions) c.actions(page);
    const PagerSettings& shown = page.Settings();
    EXPECT_EQ(shown.capcodes, c.capcodes);
    EXPECT_EQ(shown.baseId, c.baseId);
    EXPECT_EQ(shown.pagerNumber, c.pagerNumber);
    EXPECT_EQ(shown.multiple, c.multiple);
    EXPECT_EQ(page.Enabling().multiple, c.multipleEnabled);
    EXPECT_EQ(shown.writeCounter, c.writeCounter);
}

INSTANTIATE_TEST_SUITE_P(Cases, PageModels, ::testing::ValuesIn(kModelCases),
                         [](const auto& info) { return std::string(info.param.name); });

// READ's TORVEK fill: a Mode brings its own Base ID list, its first entry selected; a Mode outside
// the list leaves the list, and a Base ID outside it selects nothing.
TEST(PageModel, TorvekModeBringsItsBaseIdList) {
    PageModel page(PagerModel::Torvek, Master);
    page.Start();
    ASSERT_EQ(page.BaseIdEntries().front(), "001");
    const int version = page.BaseIdListVersion();

    page.SelectModeWithItsBaseIdList("VANTO-DESK");
    EXPECT_EQ(page.Settings().systemMode, "VANTO-DESK");
    ASSERT_EQ(page.BaseIdEntries().size(), 193u);  // "000", "008" .. "199"
    EXPECT_EQ(page.BaseIdEntries()[1], "008");
    EXPECT_EQ(page.Settings().baseId, "000");
    EXPECT_NE(page.BaseIdListVersion(), version);

    page.SelectModeWithItsBaseIdList("VANTO-XX");
    EXPECT_EQ(page.Settings().systemMode, "");
    EXPECT_EQ(page.BaseIdEntries().size(), 193u);
    page.SetField(PageField::BaseId, "200");
    EXPECT_EQ(page.Settings().baseId, "");
}

// A TORVEK Mode choice empties the Base ID list for the Mode's own, points capcode 2 at its first
// entry and, for a service Mode, unchecks and locks the CAPCODE box before the mode routine runs.
TEST(PageModel, TorvekModeChoiceBringsItsListAndBoxRule) {
    PageModel page(PagerModel::Torvek, Master);
    page.Start();
    page.Choose(PageField::BaseId, "010");
    page.SetField(PageField::PagerNumber, "5");
    page.ClickCapcodeBox(true);
    ASSERT_TRUE(page.Enabling().capcodeBox);

    page.Choose(PageField::Mode, "VANTO-MGR");
    EXPECT_EQ(page.BaseIdEntries(), ::BaseIdEntries(BaseIdList::TorvekVanto));
    EXPECT_EQ(page.Settings().baseId, "000");
    EXPECT_EQ(page.Settings().capcodes,
              (Capcodes{"0900000", "0000040", "0100000", "0000000", "0000000", "0000000", "0708000"}));
    EXPECT_FALSE(page.Settings().manualCapcodes);
    EXPECT_FALSE(page.Enabling().capcodeBox);
    EXPECT_FALSE(page.Enabling().capcodes);

    page.Choose(PageField::Mode, "HME");
    EXPECT_EQ(page.Settings().baseId, "001");
    EXPECT_EQ(page.Settings().capcodes[1].substr(0, 3), "001");
    EXPECT_TRUE(page.Enabling().capcodeBox);
}

// The invisible counter runs "0001" .. "5000"; past the last it shows none, and the next write
// starts it again at the first entry, as the list it stands for does.
TEST(PageModel, WriteCounterRunsOutAndStartsAgain) {
    PageModel page(PagerModel::Miraldos, Master);
    page.Start();
    page.SetField(PageField::WriteCounter, "4999");
    page.AdvanceWriteCounter();
    EXPECT_EQ(page.Settings().writeCounter, "5000");
    page.AdvanceWriteCounter();
    EXPECT_EQ(page.Settings().writeCounter, "");
    page.AdvanceWriteCounter();
    EXPECT_EQ(page.Settings().writeCounter, "0001");

    PageModel torvek(PagerModel::Torvek, Master);
    torvek.Start();
    torvek.AdvanceWriteCounter();
    EXPECT_EQ(torvek.Settings().writeCounter, "");
}

// What may be used: the CAPCODE box swaps the typed side, an exchange locks all, and a dealer's
// page keeps serial and location number locked through every enabling.
TEST(PageModel, EnablingFollowsTheBoxTheExchangeAndTheLevel) {
    AccessLevel level = AccessLevel::Master;
    PageModel page(PagerModel::Pellwin, [&level] { return level; });
    page.Start();
    EXPECT_FALSE(page.Enabling().capcodes);
    EXPECT_TRUE(page.Enabling().baseId);
    EXPECT_FALSE(page.Enabling().mode);  // PELLWIN's Mode list is never usable

    page.ClickCapcodeBox(true);
    EXPECT_TRUE(page.Settings().manualCapcodes);
    EXPECT_TRUE(page.Enabling().capcodes);
    EXPECT_FALSE(page.Enabling().baseId);
    EXPECT_FALSE(page.Enabling().pagerNumber);

    page.SetPageEnabled(false);
    const PageEnabling locked = page.Enabling();
    EXPECT_FALSE(locked.capcodes || locked.capcodeBox || locked.baseId || locked.pagerNumber || locked.multiple ||
                 locked.serialNumber || locked.locationNumber || locked.rest);

    level = AccessLevel::Dealer;
    page.SetPageEnabled(true);
    EXPECT_TRUE(page.Enabling().capcodes);
    EXPECT_TRUE(page.Enabling().rest);
    EXPECT_FALSE(page.Enabling().serialNumber);
    EXPECT_FALSE(page.Enabling().locationNumber);
    level = AccessLevel::Master;
    page.ApplyAccessLevel();
    EXPECT_TRUE(page.Enabling().serialNumber);
}

// A view hears of an operation once, after all of its writes; enabling is reported on every call.
TEST(PageModel, ViewsHearOncePerOperation) {
    struct CountingView : PageModelView {
        void PageChanged() override { ++changes, seenPager = page->Settings().pagerNumber; }
        void PageEnabledSet(bool enabled) override { enablings.push_back(enabled); }
        void ProgressSet(int position) override { progress.push_back(position); }
        const PageModel* page = nullptr;
        int changes = 0;
        std::string seenPager;
        std::vector<bool> enablings;
        std::vector<int> progress;
    } view;
    PageModel page(PagerModel::Miraldos, Master);
    view.page = &page;
    page.SetView(&view);
    page.Start();
    EXPECT_EQ(view.changes, 1);
    EXPECT_EQ(view.enablings, std::vector<bool>{true});

    page.Choose(PageField::BaseId, "008");
    EXPECT_EQ(view.changes, 2);
    page.SetField(PageField::PagerNumber, "1300");  // the ceiling sets the number once more
    EXPECT_EQ(view.changes, 3);
    EXPECT_EQ(view.seenPager, "1249");

    page.SetPageEnabled(true);
    page.SetProgress(40);
    page.SetProgress(40);
    EXPECT_EQ(view.enablings, (std::vector<bool>{true, true}));
    EXPECT_EQ(view.progress, (std::vector<int>{40, 40}));
}

}  // namespace
