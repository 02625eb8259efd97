// WRITE and READ as the session runs them, without a window: the page is a plain PagerSettings, as
// the command line keeps it, and a HID programmer answers from the simulator's replies through the
// real HID channel; every wait of the virtual clock lets the channel finish what it has to do. What the window's pages cannot show: the outcome each sequence returns.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "session/HidScan.h"
#include "protocol/WriteFrames.h"
#include "session/ReadSequence.h"
#include "session/WriteSequence.h"
#include "sim/ProgrammerSim.h"
#include "support/FakeHidTransport.h"
#include "support/TestSupport.h"
#include "support/SessionStateForTests.h"

namespace {

// The page as the command line keeps it, noting what the sequence asked of it.
class SettingsTarget : public CommandTarget {
public:
    explicit SettingsTarget(PagerSettings start) : settings(std::move(start)) {}

    void ClearLog() override { logLines.clear(); }
    void ShowLogLine(const std::string& text) override { logLines.push_back(text); }
    void SetPageEnabled(bool enable) override { enabled = enable; }
    void SetProgress(int position) override { progress = position; }
    PagerSettings ReadSettings() const override { return settings; }
    void SetStatusLine(const std::string& text) override { statusLine = text; }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void SetField(PageField field, const std::string& text) override {
        switch (field) {
        case PageField::BaseId: settings.baseId = text; break;
        case PageField::PagerNumber: settings.pagerNumber = text; break;
        case PageField::BaudRate: settings.baudRate = text; break;
        case PageField::Frequency: settings.frequency = text; break;
        case PageField::SerialNumber: settings.serialNumber = text; break;
        case PageField::Mode: settings.systemMode = text; break;
        case PageField::Multiple: settings.multiple = text; break;
        case PageField::Alert: settings.alert = text; break;
        case PageField::AlertTime: settings.alertTime = text; break;
        case PageField::LocationNumber: settings.locationNumber = text; break;
        case PageField::VoiceMessage: settings.voiceMessage = text; break;
        case PageField::Increase: settings.increase = text; break;
        }
    }
    void SetCapcode(int number, const std::string& text) override { settings.capcodes[size_t(number - 1)] = text; }
    void SetMultipleEnabled(bool) override {}
    void AdvanceWriteCounter() override { steps.push_back("advance write counter"); }
    void SetJustWritten() override { steps.push_back("just written"); }
    void SelectBaseIdEntry(int entry) override { baseIdEntry = entry; }
    void RunAfterWrite() override { steps.push_back("after write"); }
    void ResetWriteCounter() override { steps.push_back("reset write counter"); }
    void SelectModeWithItsBaseIdList(PagerModel, const std::string& mode) override { settings.systemMode = mode; }
    void SetReadFilling(bool filling) override { readFilling = filling; }
    void RunModeRoutine() override { steps.push_back("mode routine"); }
    void ApplyModeEnabling() override { steps.push_back("mode enabling"); }
    void LockBaseIdAndPagerNumber() override { steps.push_back("lock"); }

    PagerSettings settings;
    std::vector<std::string> logLines, messages, steps;
    std::string statusLine;
    bool enabled = true;
    bool readFilling = false;
    int progress = -1;
    int baseIdEntry = -1;
};

// A HID programmer with a pager of `pager` in its cradle; it answers to the model word of the pager.
class Sequences : public ::testing::Test {
protected:
    void Use(PagerModel pager, SimOptions options = {}) {
        options.programmerWord = "QUENLARK";
        options.pager = pager;
        fake->Add(kPath, 0x0483, options);
        TestState(session).hidMode = true;
        TestState(session).linkOpen = true;
        TestState(session).identifyDone = true;
        TestState(session).connectedModel = pager;
        TestState(session).pellwinViaSelection = pager == PagerModel::Pellwin;
        TestState(session).hidDeviceIndex = 3;
    }
    void SetUp() override {
        session.Hid().UseTransport(fake);
        fake->Watch(&session.Hid());
        TestState(session).hidDevicePaths = {"/dev/hidraw7", "/dev/hidraw8", kPath};
        TestState(session).hidDevicePath = kPath;  // the connected programmer, as the connection left it
        waits.onWait = [this](int) { EXPECT_TRUE(fake->WaitUntilQuiet()); };
    }
    SettingsTarget Target(PagerSettings start) { return SettingsTarget(std::move(start)); }
    std::vector<std::string> Bodies() const { return fake->Bodies(kPath); }
    WireFields Stored() const { return *fake->Stored(kPath); }
    // Every path ends with the page usable, the HID device released and the removal free to go on.
    void ExpectReleased(const SettingsTarget& target) {
        EXPECT_TRUE(target.enabled);
        EXPECT_EQ(target.progress, 100);
        EXPECT_FALSE(session.Hid().IsOpen()) << "the device is released after the command";
        EXPECT_FALSE(target.readFilling);
        EXPECT_EQ(session.Busy().Task(), BusyTask::Idle);
    }

public:  // the rows' changes reach the link
    const std::string kPath = "/dev/hidraw0";
    TempProgramFolder folder;
    VirtualWaits waits;
    std::shared_ptr<FakeHidTransport> fake = std::make_shared<FakeHidTransport>();
    ProgrammerSession session;
};

SimOptions WithWrongModel(std::string word) {
    SimOptions options;
    options.wrongModel = std::move(word);
    return options;
}

SimOptions Silent() {
    SimOptions options;
    options.silent = true;
    return options;
}

SimOptions WithSuccessExtra() {
    SimOptions options;
    options.successExtra = true;
    return options;
}

struct WriteRow {
    const char* name;
    PagerModel model;
    SimOptions options;
    std::function<void(Sequences&, PagerSettings&)> change;
    WriteOutcome outcome;
    std::string message;
};

const std::vector<WriteRow> kWriteRows = {
    {"MiraldosWrites", PagerModel::Miraldos, {}, {}, WriteOutcome::Written, "Successfully Write"},
    {"TorvekWrites", PagerModel::Torvek, {}, {}, WriteOutcome::Written, "Successfully Write"},
    {"PellwinWrites", PagerModel::Pellwin, {}, {}, WriteOutcome::Written, "Successfully Write"},
    {"ZunovexWrites", PagerModel::Zunovex, {}, {}, WriteOutcome::Written, "Successfully Write"},
    {"FrequencyMissing", PagerModel::Torvek, {}, [](Sequences&, PagerSettings& s) { s.frequency.clear(); },
     WriteOutcome::CheckFailed, "Enter contents 'Frequency'."},
    {"AlertWithoutEntry", PagerModel::Zunovex, {}, [](Sequences&, PagerSettings& s) { s.alert.clear(); },
     WriteOutcome::CheckFailed, "Please select 'Alert'."},
    {"SilentProgrammer", PagerModel::Zunovex, Silent(), {},
     WriteOutcome::NotConfirmed, "Write failed - Please confirm 'Zig'"},
    {"PagerOfAnotherModel", PagerModel::Miraldos, WithWrongModel("TORVEK"), {}, WriteOutcome::NotConfirmed,
     "Fail - Data error"},
    {"LinkClosed", PagerModel::Torvek, {}, [](Sequences& t, PagerSettings&) { t.session.LoseLink(); },
     WriteOutcome::NotConfirmed, "Write failed - Please confirm 'Zig'"},
    // Without the select-type dialog PELLWIN asks over the serial channel, which a HID programmer lacks.
    {"PellwinWithoutSelection", PagerModel::Pellwin, {},
     [](Sequences& t, PagerSettings&) { TestState(t.session).pellwinViaSelection = false; }, WriteOutcome::NotConfirmed,
     "Write failed - Please confirm 'Zig'"},
    {"SuccessPlusOne", PagerModel::Torvek, WithSuccessExtra(), {}, WriteOutcome::NoSuccess,
     "Write failed - Failed to Receive successful message from 'TORVEK'"},
};

void PrintTo(const WriteRow& row, std::ostream* out) { *out << row.name; }

class WriteSequence : public Sequences, public ::testing::WithParamInterface<WriteRow> {};

TEST_P(WriteSequence, ReturnsTheOutcomeItShows) {
    const WriteRow& row = GetParam();
    Use(row.model, row.options);
    PagerSettings start = ValidPage(std::string(TraitsOf(row.model).word));
    if (row.change) row.change(*this, start);
    SettingsTarget target = Target(start);

    const WriteResult result = RunWrite(session, row.model, target);

    EXPECT_EQ(result.outcome, row.outcome);
    EXPECT_EQ(result.message, row.message);
    EXPECT_EQ(target.logLines, std::vector<std::string>{row.message});
    ExpectReleased(target);
    EXPECT_EQ(target.steps.back(), "after write");
    const std::vector<std::string> bodies = Bodies();
    const bool framesSent = std::any_of(bodies.begin(), bodies.end(), [](const std::string& b) { return b.starts_with("C1"); });
    EXPECT_EQ(framesSent, row.outcome == WriteOutcome::Written || row.outcome == WriteOutcome::NoSuccess);
    if (row.outcome == WriteOutcome::Written) {
        // The pager holds the page as it was; the page has moved on to pager 6 (5 plus one).
        EXPECT_EQ(Stored(), *ToWireFields(row.model, start, AccessLevel::Master).fields);
        EXPECT_EQ(target.settings.pagerNumber, "6");
        EXPECT_NE(std::find(target.steps.begin(), target.steps.end(), "just written"), target.steps.end());
    } else {
        EXPECT_EQ(target.settings.pagerNumber, start.pagerNumber);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, WriteSequence, ::testing::ValuesIn(kWriteRows),
                         [](const auto& info) { return std::string(info.param.name); });

struct ReadRow {
    const char* name;
    PagerModel model;
    SimOptions options;
    std::function<void(Sequences&)> change;
    ReadOutcome outcome;
    std::string message;
};

const std::vector<ReadRow> kReadRows = {
    {"MiraldosReads", PagerModel::Miraldos, {}, {}, ReadOutcome::Success, "Successfully read."},
    {"TorvekReads", PagerModel::Torvek, {}, {}, ReadOutcome::Success, "Successfully read."},
    {"PellwinReads", PagerModel::Pellwin, {}, {}, ReadOutcome::Success, "Successfully read."},
    {"ZunovexReads", PagerModel::Zunovex, {}, {}, ReadOutcome::Success, "Successfully read."},
    {"SilentProgrammer", PagerModel::Torvek, Silent(), {}, ReadOutcome::NoReply,
     "Please confirm 'Zig'"},
    {"PagerOfAnotherModel", PagerModel::Miraldos, WithWrongModel("ZUNOVEX"), {}, ReadOutcome::WrongModel,
     "Not a MIRALDOS"},
    {"LinkClosed", PagerModel::Zunovex, {}, [](Sequences& t) { t.session.LoseLink(); }, ReadOutcome::NoReply,
     "Please confirm 'Zig'"},
};

void PrintTo(const ReadRow& row, std::ostream* out) { *out << row.name; }

class ReadSequence : public Sequences, public ::testing::WithParamInterface<ReadRow> {};

TEST_P(ReadSequence, ReturnsTheOutcomeItShows) {
    const ReadRow& row = GetParam();
    Use(row.model, row.options);
    if (row.change) row.change(*this);
    PagerSettings blank;
    SettingsTarget target = Target(blank);

    const ReadResult result = RunRead(session, row.model, target);

    EXPECT_EQ(result.outcome, row.outcome);
    EXPECT_EQ(result.message, row.message);
    EXPECT_EQ(target.logLines.back(), row.message);
    ExpectReleased(target);
    const bool resetCounter =
        std::find(target.steps.begin(), target.steps.end(), "reset write counter") != target.steps.end();
    EXPECT_EQ(resetCounter, row.outcome == ReadOutcome::WrongModel);
    if (row.outcome == ReadOutcome::Success) {
        EXPECT_EQ(target.settings.capcodes, Stored().capcodes);
        EXPECT_EQ(target.settings.frequency, Stored().frequency);
    } else {
        EXPECT_EQ(target.settings.capcodes, blank.capcodes);
    }
    const std::vector<std::string> bodies = Bodies();
    EXPECT_EQ(std::count(bodies.begin(), bodies.end(), "READ"), session.LinkOpen() ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, ReadSequence, ::testing::ValuesIn(kReadRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The command line's round: WRITE from one settings text, READ into a blank one.
TEST_F(Sequences, ReadBringsBackWhatTheWriteSent) {
    Use(PagerModel::Torvek);
    PagerSettings written = ValidPage("TORVEK");
    written.frequency = "4312500";
    written.locationNumber = "AB  CD    ";
    SettingsTarget writer = Target(written);
    ASSERT_EQ(RunWrite(session, PagerModel::Torvek, writer).outcome, WriteOutcome::Written);

    SettingsTarget reader = Target(PagerSettings{});
    ASSERT_EQ(RunRead(session, PagerModel::Torvek, reader).outcome, ReadOutcome::Success);
    EXPECT_EQ(reader.settings.capcodes[0], written.capcodes[0]);
    EXPECT_EQ(reader.settings.capcodes[1], written.capcodes[1]);
    EXPECT_EQ(reader.settings.frequency, written.frequency);
    EXPECT_EQ(reader.settings.serialNumber, written.serialNumber);
    EXPECT_EQ(reader.settings.locationNumber, written.locationNumber);
    EXPECT_EQ(reader.settings.systemMode, written.systemMode);
}

// On a real USB link a frame can leave the moment it is handed over, before the next one replaces
// it; here the page's every look at its settings first lets the channel send what waits and take
// the answer. A command's answer must never be mixed with an earlier one's ("MIRALDOSV-10YES").
class EagerLinkTarget : public SettingsTarget {
public:
    EagerLinkTarget(PagerSettings start, FakeHidTransport& fake) : SettingsTarget(std::move(start)), fake_(fake) {}
    PagerSettings ReadSettings() const override {
        EXPECT_TRUE(fake_.WaitUntilQuiet());
        return SettingsTarget::ReadSettings();
    }

private:
    FakeHidTransport& fake_;
};

TEST_F(Sequences, WriteAndReadOverHidPassWhenEachFrameLeavesAtOnce) {
    for (PagerModel model : {PagerModel::Miraldos, PagerModel::Torvek, PagerModel::Pellwin, PagerModel::Zunovex}) {
        const std::string word(TraitsOf(model).word);
        SCOPED_TRACE(word);
        fake = std::make_shared<FakeHidTransport>();
        SetUp();
        Use(model);
        const PagerSettings start = ValidPage(word);
        EagerLinkTarget writer(start, *fake);
        const WriteResult written = RunWrite(session, model, writer);
        EXPECT_EQ(written.message, "Successfully Write") << ::testing::PrintToString(Bodies());
        if (written.outcome != WriteOutcome::Written) continue;
        EXPECT_EQ(Stored(), *ToWireFields(model, start, AccessLevel::Master).fields);
        EagerLinkTarget reader(PagerSettings{}, *fake);
        EXPECT_EQ(RunRead(session, model, reader).message, "Successfully read.");
        EXPECT_EQ(reader.settings.capcodes, start.capcodes);
    }
}

}  // namespace
