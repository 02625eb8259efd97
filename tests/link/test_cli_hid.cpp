// quenlark-cli with a HID programmer: the port is named as the port check dialog lists it
// ("HID1"), and a batch is written through the same session code as the window's F2.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cli/ExitCodes.h"
#include "cli/Programmer.h"
#include "cli/SettingsPage.h"
#include "protocol/SettingsTextFile.h"
#include "protocol/WriteFrames.h"
#include "session/WriteSequence.h"
#include "sim/ProgrammerSim.h"
#include "support/FakeHidTransport.h"
#include "support/TestSupport.h"

namespace {

class CliOverHid : public ::testing::Test {
protected:
    void SetUp() override {
        cli.session.hid.UseTransport(fake);
        fake->Watch(&cli.session.hid);
        waits.onWait = [this](int) { EXPECT_TRUE(fake->WaitUntilQuiet()); };
    }
    void Plug(const std::string& path, unsigned short vendor, PagerModel pager) {
        SimOptions options;
        options.programmerWord = std::string(ModelWord(pager));
        options.pager = pager;
        fake->Add(path, vendor, options);
    }

    TempProgramFolder folder;
    VirtualWaits waits;
    CliSession cli;
    std::shared_ptr<FakeHidTransport> fake = std::make_shared<FakeHidTransport>();
};

TEST_F(CliOverHid, ThePortNameFindsTheProgrammerAndABatchIsWritten) {
    Plug("/dev/hidraw0", 0x1234, PagerModel::Zunovex);  // not a programmer's vendor: never listed
    Plug("/dev/hidraw1", 0x051D, PagerModel::Zunovex);  // a UPS maker's vendor id: never listed either
    Plug("/dev/hidraw2", 0x0483, PagerModel::Torvek);

    PagerModel model{};
    ASSERT_EQ(ConnectPage(cli, "HID1", "MIRALDOS", model), kExitSuccess);
    EXPECT_EQ(model, PagerModel::Torvek);
    EXPECT_TRUE(fake->Bodies("/dev/hidraw0").empty());
    EXPECT_EQ(fake->Opens("/dev/hidraw1"), 0);

    SettingsPage page(model);
    const SettingsFileLoad load =
        ParseSettingsTextFile(model, ComposeSettingsTextFile(model, ValidPage("TORVEK")), AccessLevel::Master);
    ASSERT_EQ(load.outcome, LoadOutcome::Loaded);
    page.Load(load.update);
    for (int pager = 0; pager < 3; ++pager) {
        SCOPED_TRACE(pager);
        const PagerSettings before = page.Settings();
        const WriteResult result = RunWrite(cli.session, model, page);
        EXPECT_EQ(result.message, "Successfully Write");
        EXPECT_EQ(*fake->Stored("/dev/hidraw2"), *ToWireFields(model, before, AccessLevel::Master).fields);
        EXPECT_EQ(std::stoi(page.Settings().pagerNumber), std::stoi(before.pagerNumber) + 1);
        EXPECT_FALSE(cli.session.hid.IsOpen()) << "released between pagers";
    }
}

TEST_F(CliOverHid, ANameWithoutADeviceIsNoProgrammer) {
    Plug("/dev/hidraw0", 0x0483, PagerModel::Torvek);
    PagerModel model{};
    EXPECT_EQ(ConnectPage(cli, "HID2", "MIRALDOS", model), kExitNoProgrammer);
    EXPECT_NE(folder.TodaysLog().find("Please confirm 'Port'"), std::string::npos);
}

}  // namespace
