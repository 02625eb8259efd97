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
#include "protocol/SettingsTextFile.h"
#include "sim/ProgrammerSim.h"
#include "support/FakeHidTransport.h"
#include "support/TestSupport.h"
#include "support/SessionStateForTests.h"

namespace {

// The page as LOAD of a file holding `settings` and the capcodes typed after it leave it.
void Hold(PageModel& page, const PagerSettings& settings) {
    const PagerModel model = page.Model();
    const SettingsFileLoad load = ParseSettingsTextFile(model, ComposeSettingsTextFile(model, settings), AccessLevel::Master);
    ASSERT_EQ(load.outcome, LoadOutcome::Loaded) << load.message;
    page.Load(load.update);
    for (int number = 1; number <= 7; ++number) page.SetCapcode(number, settings.capcodes[size_t(number - 1)]);
}

// What the sequence asked of the front end beside the page.
class RecordingHost : public CommandHost {
public:
    void SetStatusLine(const std::string& text) override { statusLine = text; }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }

    std::string statusLine;
    std::vector<std::string> messages;
};

// A page model of the command line's kind, with a view that notes every LOG line it was shown.
class RecordedPage : public PageModelView {
public:
    explicit RecordedPage(PagerModel model) : page(model, [] { return AccessLevel::Master; }) {
        page.SetView(this);
        page.Start();
    }
    ~RecordedPage() override { page.SetView(nullptr); }
    RecordedPage(const RecordedPage&) = delete;

    void PageChanged() override {
        const std::optional<std::string>& line = page.LogLine();
        if (!line) logLines.clear();
        else if (line != shown_) logLines.push_back(*line);
        shown_ = line;
    }

    PageModel page;
    std::vector<std::string> logLines;

private:
    std::optional<std::string> shown_;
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
    std::vector<std::string> Bodies() const { return fake->Bodies(kPath); }
    WireFields Stored() const { return *fake->Stored(kPath); }
    // Every path ends with the page usable, the HID device released and the removal free to go on.
    void ExpectReleased(const PageModel& page) {
        EXPECT_TRUE(page.PageEnabled());
        EXPECT_TRUE(page.Enabling().rest);
        EXPECT_EQ(page.Progress(), 100);
        EXPECT_FALSE(session.Hid().IsOpen()) << "the device is released after the command";
        EXPECT_EQ(session.Busy().Task(), BusyTask::Idle);
    }

public:  // the rows' changes reach the link
    const std::string kPath = "/dev/hidraw0";
    TempProgramFolder folder;
    VirtualWaits waits;
    std::shared_ptr<FakeHidTransport> fake = std::make_shared<FakeHidTransport>();
    ProgrammerSession session{MakeSerialTransport(), folder.Around(waits.Hook())};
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
    std::function<void(Sequences&, PageModel&)> change;
    WriteOutcome outcome;
    std::string message;
};

const std::vector<WriteRow> kWriteRows = {
    {"MiraldosWrites", PagerModel::Miraldos, {}, {}, WriteOutcome::Written, "Successfully Write"},
    {"TorvekWrites", PagerModel::Torvek, {}, {}, WriteOutcome::Written, "Successfully Write"},
    {"PellwinWrites", PagerModel::Pellwin, {}, {}, WriteOutcome::Written, "Successfully Write"},
    {"ZunovexWrites", PagerModel::Zunovex, {}, {}, WriteOutcome::Written, "Successfully Write"},
    {"FrequencyMissing", PagerModel::Torvek, {}, [](Sequences&, PageModel& p) { p.SetField(PageField::Frequency, ""); },
     WriteOutcome::CheckFailed, "Enter contents 'Frequency'."},
    {"AlertWithoutEntry", PagerModel::Zunovex, {}, [](Sequences&, PageModel& p) { p.SetField(PageField::Alert, ""); },
     WriteOutcome::CheckFailed, "Please select 'Alert'."},
    {"SilentProgrammer", PagerModel::Zunovex, Silent(), {},
     WriteOutcome::NotConfirmed, "Write failed - Please confirm 'Zig'"},
    {"PagerOfAnotherModel", PagerModel::Miraldos, WithWrongModel("TORVEK"), {}, WriteOutcome::NotConfirmed,
     "Fail - Data error"},
    {"LinkClosed", PagerModel::Torvek, {}, [](Sequences& t, PageModel&) { TestState(t.session).linkOpen = false; },
     WriteOutcome::NotConfirmed, "Write failed - Please confirm 'Zig'"},
    // Without the select-type dialog PELLWIN asks over the serial channel, which a HID programmer lacks.
    {"PellwinWithoutSelection", PagerModel::Pellwin, {},
     [](Sequences& t, PageModel&) { TestState(t.session).pellwinViaSelection = false; }, WriteOutcome::NotConfirmed,
     "Write failed - Please confirm 'Zig'"},
    {"SuccessPlusOne", PagerModel::Torvek, WithSuccessExtra(), {}, WriteOutcome::NoSuccess,
     "Write failed - Failed to Receive successful message from 'TORVEK'"},
};

void PrintTo(const WriteRow& row, std::ostream* out) { *out << row.name; }

class WriteSequence : public Sequences, public ::testing::WithParamInterface<WriteRow> {};

TEST_P(WriteSequence, ReturnsTheOutcomeItShows) {
    const WriteRow& row = GetParam();
    Use(row.model, row.options);
    RecordedPage page(row.model);
    Hold(page.page, ValidPage(std::string(TraitsOf(row.model).word)));
    if (row.change) row.change(*this, page.page);
    const PagerSettings before = page.page.Settings();
    page.logLines.clear();
    RecordingHost host;

    const WriteResult result = RunWrite(session, page.page, host);

    EXPECT_EQ(result.outcome, row.outcome);
    EXPECT_EQ(result.message, row.message);
    EXPECT_EQ(page.logLines, std::vector<std::string>{row.message});
    ExpectReleased(page.page);
    const std::vector<std::string> bodies = Bodies();
    const bool framesSent = std::any_of(bodies.begin(), bodies.end(), [](const std::string& b) { return b.starts_with("C1"); });
    EXPECT_EQ(framesSent, row.outcome == WriteOutcome::Written || row.outcome == WriteOutcome::NoSuccess);
    if (row.outcome == WriteOutcome::Written) {
        // The pager holds the page as it was; the page has moved on to pager 6 (5 plus one), and
        // the closing derivation has taken the mark of the write.
        EXPECT_EQ(Stored(), *ToWireFields(row.model, before, AccessLevel::Master).fields);
        EXPECT_EQ(page.page.Settings().pagerNumber, "6");
        EXPECT_FALSE(page.page.JustWritten());
    } else {
        EXPECT_EQ(page.page.Settings().pagerNumber, before.pagerNumber);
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
    RecordedPage page(row.model);
    page.page.AdvanceWriteCounter();  // off its first entry, so that a reset shows
    const PagerSettings before = page.page.Settings();
    RecordingHost host;

    const ReadResult result = RunRead(session, page.page, host);

    EXPECT_EQ(result.outcome, row.outcome);
    EXPECT_EQ(result.message, row.message);
    EXPECT_EQ(page.logLines.back(), row.message);
    ExpectReleased(page.page);
    const std::string counter = row.outcome == ReadOutcome::WrongModel ? "0001" : "0002";
    EXPECT_EQ(page.page.Settings().writeCounter, page.page.Table().fillsWriteCounter ? counter : "");
    if (row.outcome == ReadOutcome::Success) {
        EXPECT_EQ(page.page.Settings().capcodes, Stored().capcodes);
        EXPECT_EQ(page.page.Settings().frequency, Stored().frequency);
    } else {
        EXPECT_EQ(page.page.Settings().capcodes, before.capcodes);
    }
    const std::vector<std::string> bodies = Bodies();
    EXPECT_EQ(std::count(bodies.begin(), bodies.end(), "READ"), session.LinkOpen() ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, ReadSequence, ::testing::ValuesIn(kReadRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The command line's round: WRITE from one settings text, READ into a fresh page.
TEST_F(Sequences, ReadBringsBackWhatTheWriteSent) {
    Use(PagerModel::Torvek);
    PagerSettings written = ValidPage("TORVEK");
    written.frequency = "4312500";
    written.locationNumber = "AB  CD    ";
    RecordingHost host;
    RecordedPage writer(PagerModel::Torvek);
    Hold(writer.page, written);
    ASSERT_EQ(RunWrite(session, writer.page, host).outcome, WriteOutcome::Written);

    RecordedPage reader(PagerModel::Torvek);
    ASSERT_EQ(RunRead(session, reader.page, host).outcome, ReadOutcome::Success);
    const PagerSettings& read = reader.page.Settings();
    EXPECT_EQ(read.capcodes[0], written.capcodes[0]);
    EXPECT_EQ(read.capcodes[1], written.capcodes[1]);
    EXPECT_EQ(read.frequency, written.frequency);
    EXPECT_EQ(read.serialNumber, written.serialNumber);
    EXPECT_EQ(read.locationNumber, written.locationNumber);
    EXPECT_EQ(read.systemMode, written.systemMode);
}

// On a real USB link a frame can leave the moment it is handed over, before the next one replaces
// it; here the page's every look at its settings first lets the channel send what waits and take
// the answer. A command's answer must never be mixed with an earlier one's ("MIRALDOSV-10YES").
class EagerLinkPage : public PageModel {
public:
    EagerLinkPage(PagerModel model, FakeHidTransport& fake)
        : PageModel(model, [] { return AccessLevel::Master; }), fake_(fake) {
        Start();
    }
    PagerSettings ReadSettings() const override {
        EXPECT_TRUE(fake_.WaitUntilQuiet());
        return PageModel::ReadSettings();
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
        RecordingHost host;
        EagerLinkPage writer(model, *fake);
        Hold(writer, ValidPage(word));
        const PagerSettings start = writer.Settings();
        const WriteResult written = RunWrite(session, writer, host);
        EXPECT_EQ(written.message, "Successfully Write") << ::testing::PrintToString(Bodies());
        if (written.outcome != WriteOutcome::Written) continue;
        EXPECT_EQ(Stored(), *ToWireFields(model, start, AccessLevel::Master).fields);
        EagerLinkPage reader(model, *fake);
        EXPECT_EQ(RunRead(session, reader, host).message, "Successfully read.");
        EXPECT_EQ(reader.Settings().capcodes, start.capcodes);
    }
}

}  // namespace
