// quenlark-cli with a HID programmer: the port is named as the port check dialog lists it
// ("HID1"), and a batch is written through the same session code as the window's F2.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cli/ExitCodes.h"
#include "cli/Programmer.h"
#include "cli/TerminalPage.h"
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
        cli.session.Hid().UseTransport(fake);
        fake->Watch(&cli.session.Hid());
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
    CliSession cli{folder.Around(waits.Hook())};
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

    TerminalPage terminal(model);
    PageModel& page = terminal.page;
    const SettingsFileLoad load =
        ParseSettingsTextFile(model, ComposeSettingsTextFile(model, ValidPage("TORVEK")), AccessLevel::Master);
    ASSERT_EQ(load.outcome, LoadOutcome::Loaded);
    page.Load(load.update);
    for (int pager = 0; pager < 3; ++pager) {
        SCOPED_TRACE(pager);
        const PagerSettings before = page.Settings();
        const WriteResult result = RunWrite(cli.session, page, terminal);
        EXPECT_EQ(result.message, "Successfully Write");
        EXPECT_EQ(*fake->Stored("/dev/hidraw2"), *ToWireFields(model, before, AccessLevel::Master).fields);
        EXPECT_EQ(std::stoi(page.Settings().pagerNumber), std::stoi(before.pagerNumber) + 1);
        EXPECT_FALSE(cli.session.Hid().IsOpen()) << "released between pagers";
    }
}

// HIDn is the n-th programmer as the port list numbers them, and only that one is asked who it
// is; its version code comes back as a serial programmer's does.
TEST_F(CliOverHid, OnlyTheNamedProgrammerIsAskedAndItsVersionCodeComesBack) {
    Plug("/dev/hidraw0", 0x0483, PagerModel::Torvek);
    Plug("/dev/hidraw1", 0x046D, PagerModel::Torvek);  // not a programmer: not numbered
    Plug("/dev/hidraw2", 0x0483, PagerModel::Zunovex);
    Plug("/dev/hidraw3", 0x0483, PagerModel::Pellwin);

    ConnectResult result;
    ASSERT_EQ(ConnectProgrammer(cli, "HID2", result), kExitSuccess);
    EXPECT_EQ(IdentifiedWord(result), "ZUNOVEX");
    EXPECT_EQ(result.versionCode, SimOptions().version);
    EXPECT_EQ(fake->Bodies("/dev/hidraw2"), std::vector<std::string>{"PORT"});
    for (const char* other : {"/dev/hidraw0", "/dev/hidraw1", "/dev/hidraw3"}) EXPECT_EQ(fake->Opens(other), 0) << other;
    EXPECT_FALSE(cli.session.Hid().IsOpen()) << "the device stays open after the identify";
}

// A connection that fails leaves no device open (its thread polling it) and none held.
TEST_F(CliOverHid, AFailedConnectionReleasesTheDevice) {
    fake->Add("/dev/hidraw0", 0x0483, std::nullopt);  // answers nothing
    PagerModel model{};
    EXPECT_EQ(ConnectPage(cli, "HID1", "MIRALDOS", model), kExitNoProgrammer);
    EXPECT_FALSE(cli.session.Hid().IsOpen());
    EXPECT_FALSE(fake->Locked("/dev/hidraw0"));
}

// A programmer that another holds (the window, or another command line) gives the failure of a
// port in use, and nothing reaches it; once the holder is done, it can be used.
TEST_F(CliOverHid, AProgrammerInUseGivesThePortOpenError) {
    Plug("/dev/hidraw0", 0x0483, PagerModel::Torvek);
    PagerModel model{};
    {
        CliSession holder{folder.Around(waits.Hook())};
        holder.session.Hid().UseTransport(fake);
        fake->Watch(&holder.session.Hid());
        ASSERT_EQ(ConnectPage(holder, "HID1", "MIRALDOS", model), kExitSuccess);
        fake->Watch(&cli.session.Hid());
        const std::size_t asked = fake->Bodies("/dev/hidraw0").size();

        EXPECT_EQ(ConnectPage(cli, "HID1", "MIRALDOS", model), kExitNoProgrammer);
        EXPECT_NE(folder.TodaysLog().find(kPortOpenError), std::string::npos);
        EXPECT_EQ(fake->Bodies("/dev/hidraw0").size(), asked) << "a frame reached a programmer in use";
    }
    EXPECT_EQ(ConnectPage(cli, "HID1", "MIRALDOS", model), kExitSuccess);
}

TEST_F(CliOverHid, ANameWithoutADeviceIsNoProgrammer) {
    Plug("/dev/hidraw0", 0x0483, PagerModel::Torvek);
    PagerModel model{};
    EXPECT_EQ(ConnectPage(cli, "HID2", "MIRALDOS", model), kExitNoProgrammer);
    EXPECT_NE(folder.TodaysLog().find("Please confirm 'Port'"), std::string::npos);
}

}  // namespace
