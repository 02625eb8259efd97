// HID programmers end to end inside the process: the real scan, connection, pages and removal
// handling over the real HID channel and its thread, against fake HID devices that answer with
// the simulator's replies. Waits run on the virtual clock; each one lets the channel finish.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "protocol/Frames.h"
#include "protocol/ModelTraits.h"
#include "protocol/WriteFrames.h"
#include "session/HidScan.h"
#include "session/PortSearch.h"
#include "ui/DialogLayout.h"
#include "ui/pages/PagerPage.h"
#include "support/FakeHidTransport.h"
#include "support/ScriptedProgrammer.h"
#include "support/SessionStateForTests.h"

namespace {

using namespace std::string_literals;

// Simulator options for a programmer that identifies with word and carries the given pager model;
// the fake's Add uses them to build the device's answers.
SimOptions Programmer(const std::string& word, PagerModel pager = PagerModel::Torvek) {
    SimOptions options;
    options.programmerWord = word;
    options.pager = pager;
    return options;
}

// Path(n) builds /dev/hidrawN; it names the fake devices when adding them and when checking what
// each one received.
std::string Path(int n) { return "/dev/hidraw" + std::to_string(n); }

// ---- the scan, on a session alone ----

class RecordingSink : public PortSearchSink {
public:
    // Every call becomes one string in call order, rows as "<port> <probe text>", and progress is
    // ignored, so a test compares the whole sequence in one go.
    void ClearPortRows() override { calls.push_back("clear"); }
    void AddPortRow(const std::string& probeText, const std::string& portName) override {
        calls.push_back(portName + " " + probeText);
    }
    void SetProgress(int) override {}
    void EndConnection() override { calls.push_back("end"); }
    std::vector<std::string> calls;
};

class HidScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        session.Hid().UseTransport(fake);
        fake->Watch(&session.Hid());
        // Each virtual wait checks that the fake has gone quiet, so the channel's thread finishes
        // the exchange before the session reads its reply and no real time passes.
        waits.onWait = [this](int) { EXPECT_TRUE(fake->WaitUntilQuiet()); };
    }
    TempProgramFolder folder;
    VirtualWaits waits;
    std::shared_ptr<FakeHidTransport> fake = std::make_shared<FakeHidTransport>();
    // The session gets a serial transport and the folder's wrapped wait hook; its HID channel is
    // switched to the fake in SetUp.
    ProgrammerSession session{MakeSerialTransport(), folder.Around(waits.Hook())};
    RecordingSink sink;
};

TEST_F(HidScanTest, ListsEveryProgrammerOnceWithWhatItAnswered) {
    // Nine devices: the 0483 ones are probed, while the 046D and 051D devices must see no open and
    // no frame.
    fake->Add(Path(0), 0x0483, Programmer("TORVEK"));
    fake->Add(Path(1), 0x046D, Programmer("TORVEK"));   // another vendor's device
    fake->Add(Path(2), 0x051D, Programmer("MIRALDOS"));  // vendor 051d makes UPS units
    fake->Add(Path(3), 0x0483, Programmer("QUENLARK"));
    fake->Add(Path(4), 0x0483, std::nullopt);  // answers nothing
    fake->Add(Path(5), 0x0483, Programmer("ZUNOVEX"));
    fake->Add(Path(6), 0x0483, Programmer("PELLWIN"));
    FakeHidFaults garbage;
    garbage.garbage = true;
    fake->Add(Path(7), 0x0483, Programmer("TORVEK"), garbage);
    fake->Add(Path(8), 0x0483, Programmer("MIRALDOS"));

    // Listing mode fills the sink with one row per probed device and records the listed paths in
    // the session.
    const HidScanResult result = HidScan(session, HidScanMode::Listing, &sink);

    // Worked: nine added minus the two of other vendors gives 7 rows, numbered in path order, so
    // HID1 is hidraw0, HID2 is hidraw3 and HID7 is hidraw8; the silent and garbage devices appear
    // as "Unable to know".
    EXPECT_EQ(result.devices, 7);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"clear", "HID1 TORVEK", "HID2 Unable to know", "HID3 Unable to know",
                                                    "HID4 ZUNOVEX", "HID5 PELLWIN", "HID6 Unable to know",
                                                    "HID7 Quenlark"}));
    // Listed numbers start at 1; 0 and numbers past the last row give the empty path.
    EXPECT_EQ(session.HidListedPath(0), "") << "there is no HID0";
    EXPECT_EQ(session.HidListedPath(1), Path(0));
    EXPECT_EQ(session.HidListedPath(2), Path(3));
    EXPECT_EQ(session.HidListedPath(7), Path(8));
    EXPECT_EQ(session.HidListedPath(8), "") << "past the list";
    // Each probed device received exactly one PORT frame, the only frame the scan sends.
    for (int n : {0, 3, 4, 5, 6, 7, 8}) EXPECT_EQ(fake->Bodies(Path(n)), std::vector<std::string>{"PORT"}) << Path(n);
    for (int n : {1, 2}) {
        EXPECT_EQ(fake->Opens(Path(n)), 0) << Path(n) << " is neither opened nor probed";
        EXPECT_TRUE(fake->Bodies(Path(n)).empty()) << Path(n);
    }
    EXPECT_FALSE(session.Hid().IsOpen()) << "the scan releases the device";
    EXPECT_EQ(folder.TodaysLog(), "") << "the scan writes no log entries";
}

TEST_F(HidScanTest, RecheckEmptiesTheListProbesEveryDeviceAndFindsThePathAsStored) {
    // A path with capital letters; the cases show matching is exact, so "/dev/hidraw0" does not
    // count as present.
    fake->Add("/dev/HIDraw0", 0x0483, Programmer("TORVEK"));
    fake->Add(Path(1), 0x0483, Programmer("ZUNOVEX"));
    struct Case {
        std::string connected;
        bool present;
    };
    // Two stored paths that exist, one that differs only in letter case, and the empty path, which
    // never counts as present.
    for (const Case& c : {Case{Path(1), true}, Case{"/dev/HIDraw0", true}, Case{"/dev/hidraw0", false}, Case{"", false}}) {
        sink.calls.clear();
        TestState(session).hidDevicePath = c.connected;
        const HidScanResult result = HidScan(session, HidScanMode::Recheck, &sink);
        EXPECT_EQ(result.devicePresent, c.present) << c.connected;
        // A re-check only clears the list and adds no rows, whether or not the stored path is
        // found.
        EXPECT_EQ(sink.calls, std::vector<std::string>{"clear"}) << "no rows in the re-check";
    }
    // Four re-checks each send one PORT to hidraw1, whichever path is stored.
    EXPECT_EQ(fake->Bodies(Path(1)).size(), 4u) << "every re-check asks every device";
    EXPECT_FALSE(session.Hid().IsOpen());
}

// The list stops at 98 programmers; the release is its own call and never opens a device, even
// with a full list.
TEST_F(HidScanTest, ListsAtMost98AndReleasesWithoutOpeningAny) {
    // 100 devices that answer nothing, of which only the first 98 get rows.
    for (int n = 0; n < 100; ++n) fake->Add(Path(n), 0x0483, std::nullopt);
    const HidScanResult result = HidScan(session, HidScanMode::Listing, &sink);
    EXPECT_EQ(result.devices, 98);
    EXPECT_EQ(sink.calls.back(), "HID98 Unable to know");
    EXPECT_EQ(session.HidDevicePaths().size(), 98u);
    // HID98 is Path(97), since listed numbers run one past the zero-based index.
    EXPECT_EQ(session.HidListedPath(98), Path(97));
    EXPECT_EQ(session.HidListedPath(99), "");
    EXPECT_EQ(fake->Opens(Path(98)), 0) << "the 99th is not probed";

    // The Open and Release pair must open Path(97) exactly once more and leave every device past
    // the list unopened.
    const int opensBefore = fake->Opens(Path(97));
    ASSERT_TRUE(session.Hid().Open(session.HidListedPath(98)));
    EXPECT_TRUE(session.Hid().IsOpen());
    session.Hid().Release();
    EXPECT_FALSE(session.Hid().IsOpen());
    EXPECT_EQ(fake->Opens(Path(97)), opensBefore + 1);
    for (int n = 98; n < 100; ++n) EXPECT_EQ(fake->Opens(Path(n)), 0) << Path(n);
    // Number 99 gives the empty path, and Open of an empty path fails.
    EXPECT_FALSE(session.Hid().Open(session.HidListedPath(99))) << "a number past the list opens nothing";
    EXPECT_FALSE(session.Hid().IsOpen());
}

// ---- the window ----

struct PageRow {
    // page is passed to ModelFromWord to find the page after connecting; programmerWord is what
    // the fake device identifies as.
    const char* page;
    const char* programmerWord;
    const char* selection;  // the select-type dialog's answer; empty: not shown
    PagerModel pager;
};

// One row per page; the PELLWIN row connects through a MIRALDOS programmer and the selection
// dialog.
const PageRow kPages[] = {
    {"MIRALDOS", "MIRALDOS", "MIRALDOS", PagerModel::Miraldos},
    {"TORVEK", "TORVEK", "", PagerModel::Torvek},
    // A HID programmer reaches the PELLWIN page through the select-type dialog.
    {"PELLWIN", "MIRALDOS", "PELLWIN", PagerModel::Pellwin},
    {"ZUNOVEX", "ZUNOVEX", "", PagerModel::Zunovex},
};

class HidProgrammer : public ProgrammerFixture {
protected:
    void SetUp() override {
        ProgrammerFixture::SetUp();
        // Only the modal named "140" is answered: radio 1048 when the row selects PELLWIN, 1047
        // otherwise, then button 1000, and the dialog's result is returned; every other modal is
        // rejected.
        responder.onModal = [this](QDialog& modal) {
            if (modal.objectName() != "140") return int(QDialog::Rejected);
            ControlById<QRadioButton>(&modal, selection == "PELLWIN" ? 1048 : 1047)->click();
            ControlById<QPushButton>(&modal, 1000)->click();
            return modal.result();
        };
    }

    // The port check dialog's search, then the user ticks HID1 and presses Connection.
    void ConnectThroughPortCheck(const PageRow& row, FakeHidFaults faults = {}, SimOptions options = {}) {
        // The row's word and pager overwrite any set in options, so callers can pass other
        // simulator settings alongside.
        options.programmerWord = row.programmerWord;
        options.pager = row.pager;
        // Always added at Path(0), so with no other device present it is HID1, the row 0 that
        // ConnectToRow then ticks.
        hidDevices->Add(Path(0), 0x0483, options, std::move(faults));
        ConnectToRow(row, 0);
    }
    // The port check dialog's search over the devices present, then the user ticks row `tick`
    // (HID1 is row 0) and presses Connection.
    void ConnectToRow(const PageRow& row, int tick) {
        selection = row.selection;
        PortCheckDialog& check = OpenPortCheck();
        check.RunSearch();
        // Connection must be enabled by the search before a row can be ticked and connected.
        ASSERT_TRUE(check.ConnectionButton()->isEnabled());
        check.SetRowTicked(tick, true);
        check.ConnectionButton()->click();
        // The page for the row's page word; ModelFromWord's result is dereferenced, so every page
        // word in kPages must name a model.
        page = window->PageForModel(*ModelFromWord(row.page));
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(window->ShownPage(), page);
    }

    // Looks up a control by its numeric id on the connected page; page stays nullptr until a
    // connect.
    template <class Control = QWidget>
    Control* Get(int id) const {
        return ControlById<Control>(page, id);
    }
    // The state after any finished command: page enabled, no Exchange task running, progress bar
    // 1035 at 100 and the device closed.
    void ExpectReleased() const {
        EXPECT_TRUE(page->PageEnabled());
        EXPECT_FALSE(window->session.Busy().Runs(BusyTask::Exchange));
        EXPECT_EQ(Get<QProgressBar>(1035)->value(), 100);
        EXPECT_FALSE(window->session.Hid().IsOpen()) << "the device is released after the command";
    }

    std::string selection;
    PagerPage* page = nullptr;
};

// With only a HID programmer present, the search ends ready to connect to it.
TEST_F(HidProgrammer, AHidOnlyProgrammerIsListedAndConnects) {
    ASSERT_NO_FATAL_FAILURE(ConnectThroughPortCheck(kPages[1]));
    // One row, the programmer's word and HID1, with no serial ports listed.
    EXPECT_EQ(Rows(), QStringList{"1|TORVEK|HID1"});
    // The log must not hold the port search's failed-connection entry.
    EXPECT_FALSE(LogLines("[PS]").contains("[PS]-[09:30:00]-[port search]--ERROR : <!> Failed to connect communicatoin."));
    EXPECT_EQ(window->StatusLine(), "HID1 connect / mode : TORVEK");
    EXPECT_TRUE(window->session.HidMode());
    // The listed number is 1 while the stored path is Path(0).
    EXPECT_EQ(window->session.HidDeviceIndex(), 1);
    EXPECT_EQ(window->session.HidDevicePath(), Path(0));
    EXPECT_EQ(page->LogLine(), "Successfully  Connected");
    // The search ran twice (no serial port), the connection once more: three identify frames.
    EXPECT_EQ(hidDevices->Bodies(Path(0)), (std::vector<std::string>{"PORT", "PORT", "PORT"}));
}

// Runs once per row of kPages; the name generator uses the page word.
class HidPages : public HidProgrammer, public ::testing::WithParamInterface<PageRow> {};

TEST_P(HidPages, F2WritesOneOutputReportPerFrameAndF1ReadsItBack) {
    const PageRow& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(ConnectThroughPortCheck(row));
    // Reports from the connection are skipped; only those F2 sends are compared.
    const std::size_t sentBefore = hidDevices->OutputReports(Path(0)).size();
    const PagerSettings written = page->ReadSettings();

    QTest::keyClick(window.get(), Qt::Key_F2);
    EXPECT_EQ(page->LogLine(), "Successfully Write");
    ExpectReleased();
    // The fake's stored fields must equal the wire fields built from the page's settings at master
    // access.
    EXPECT_EQ(*hidDevices->Stored(Path(0)), *ToWireFields(row.pager, written, AccessLevel::Master).fields);
    const std::vector<std::string> reports = hidDevices->OutputReports(Path(0));
    const std::vector<std::string> bodies = hidDevices->Bodies(Path(0));
    // One output report per frame body, so the two lists line up index by index.
    ASSERT_EQ(reports.size(), bodies.size());
    for (std::size_t i = sentBefore; i < reports.size(); ++i) {
        // Worked: a body of "READ" framed is 0, SOH, READ, ETX, EOT, 8 bytes; resize then fills
        // with zeros, or cuts, to kFallbackReportLength.
        std::string expected = "\0\x01"s + bodies[i] + "\x03\x04"s;
        expected.resize(kFallbackReportLength, '\0');
        EXPECT_EQ(reports[i], expected) << "report " << i;
    }
    // With the environment variable set, each F2 report is printed as hex bytes followed by the
    // LOG line; without it nothing prints.
    if (std::getenv("QUENLARK_SHOW_HID_REPORTS")) {
        for (std::size_t i = sentBefore; i < reports.size(); ++i) {
            std::string hex;
            for (unsigned char byte : reports[i]) hex += QString::asprintf("%02X ", byte).toStdString();
            std::printf("%s\n", hex.c_str());
        }
        std::printf("LOG line: %s\n", page->LogLine().toStdString().c_str());
    }

    // Changes the shown frequency so F1 must restore it from the pager for the check below to
    // pass.
    Get<QLineEdit>(1008)->setText("4400000");  // the page no longer shows the pager's frequency
    QTest::keyClick(window.get(), Qt::Key_F1);
    EXPECT_EQ(page->LogLine(), "Successfully read.");
    ExpectReleased();
    EXPECT_EQ(page->ReadSettings().frequency, written.frequency);
    EXPECT_EQ(page->ReadSettings().capcodes[0], written.capcodes[0]);
}

// Test names are the page words, such as TORVEK.
INSTANTIATE_TEST_SUITE_P(AllPages, HidPages, ::testing::ValuesIn(kPages),
                         [](const auto& info) { return std::string(info.param.page); });

TEST_F(HidProgrammer, ARemovalKeepsTheConnectionWhileTheProgrammerIsStillThere) {
    ASSERT_NO_FATAL_FAILURE(ConnectThroughPortCheck(kPages[1]));
    // Added after the connection, so the re-check meets a device the listing never saw.
    hidDevices->Add(Path(1), 0x0483, Programmer("ZUNOVEX"));  // plugged in after the connection
    const QStringList messages = responder.messages;
    // The notice arrives although Path(0) is still plugged, so the re-check finds it and the
    // connection, page and messages stay as they were.
    window->OnHidDeviceGone();  // some other HID device went
    EXPECT_TRUE(window->session.HidMode());
    EXPECT_EQ(window->ShownPage(), page);
    EXPECT_EQ(responder.messages, messages);
    EXPECT_EQ(hidDevices->Bodies(Path(1)), std::vector<std::string>{"PORT"}) << "the re-check asks every device";
    EXPECT_FALSE(window->session.Hid().IsOpen());

    // The connection still works after the re-check.
    QTest::keyClick(window.get(), Qt::Key_F2);
    EXPECT_EQ(page->LogLine(), "Successfully Write");
}

enum class Command { Write, Read };

// Another HID device pulled out while F2 writes or F1 reads, on every page (a MIRALDOS command
// holds no exchange): the re-check would open every device in the middle of the command, drop the
// frame waiting and release the device, so it waits until the command has ended.
class HidRemovalDuringCommand : public HidProgrammer, public ::testing::WithParamInterface<std::tuple<Command, PageRow>> {};

TEST_P(HidRemovalDuringCommand, IsCheckedAfterIt) {
    const auto& [command, row] = GetParam();
    const bool write = command == Command::Write;
    MainWindow* shown = window.get();
    FakeHidFaults faults;
    // Called with each body the device receives and returns false; at the command's first frame,
    // C1 for a write or READ for a read, it queues the removal handler to the window.
    faults.unplugOn = [shown, write](const std::string& body) {
        // From the channel's thread, as the removal notice arrives: queued to the window.
        if (body.starts_with(write ? "C1" : "READ"))
            QMetaObject::invokeMethod(shown, [shown] { shown->OnHidDeviceGone(); }, Qt::QueuedConnection);
        return false;
    };
    // The faults go in at connect; the connection's own PORT frames match neither prefix.
    ASSERT_NO_FATAL_FAILURE(ConnectThroughPortCheck(row, faults));
    const std::size_t bodiesBefore = hidDevices->Bodies(Path(0)).size();

    QTest::keyClick(window.get(), write ? Qt::Key_F2 : Qt::Key_F1);
    EXPECT_EQ(page->LogLine(), write ? "Successfully Write" : "Successfully read.");
    std::vector<std::string> bodies = hidDevices->Bodies(Path(0));
    // Keeps only the bodies this command sent.
    bodies.erase(bodies.begin(), bodies.begin() + std::ptrdiff_t(bodiesBefore));
    if (write) {
        // The C1 frame must be followed directly by the C7 frame, with no re-check PORT in
        // between.
        const auto frame1 = std::find_if(bodies.begin(), bodies.end(), [](const std::string& b) { return b.starts_with("C1"); });
        ASSERT_NE(frame1, bodies.end());
        ASSERT_NE(frame1 + 1, bodies.end());
        EXPECT_TRUE(frame1[1].starts_with("C7")) << "nothing between the write's frames: " << frame1[1];
    } else {
        ASSERT_FALSE(bodies.empty());
        EXPECT_EQ(bodies.back(), "READ") << "nothing after the read's frame while it waits for the reply";
    }

    // The re-check, afterwards. (QTRY_ macros report nothing to GoogleTest: a plain wait instead.)
    EXPECT_TRUE(QTest::qWaitFor([this] { return hidDevices->Bodies(Path(0)).back() == "PORT"; }, 5000));
    // Path(0) never went, so the deferred re-check keeps the connection.
    EXPECT_TRUE(window->session.HidMode());
    EXPECT_EQ(window->ShownPage(), page);
}

INSTANTIATE_TEST_SUITE_P(AllPages, HidRemovalDuringCommand,
                         ::testing::Combine(::testing::Values(Command::Write, Command::Read), ::testing::ValuesIn(kPages)),
                         [](const auto& info) {
                             // Names join the command and the page, such as WriteTORVEK.
                             return std::string(std::get<0>(info.param) == Command::Write ? "Write" : "Read") +
                                    std::get<1>(info.param).page;
                         });

// A removal while the port check dialog searches: a re-check inside the search would empty the
// list halfway, so that its "No." column no longer matched the rows. It runs after the search.
TEST_F(HidProgrammer, ARemovalDuringAPortSearchIsCheckedAfterIt) {
    ASSERT_NO_FATAL_FAILURE(ConnectThroughPortCheck(kPages[1]));
    MainWindow* shown = window.get();
    FakeHidFaults faults;
    // Every body Path(1) receives queues a removal handler to the window and returns false.
    faults.unplugOn = [shown](const std::string&) {
        QMetaObject::invokeMethod(shown, [shown] { shown->OnHidDeviceGone(); }, Qt::QueuedConnection);
        return false;
    };
    hidDevices->Add(Path(1), 0x0483, Programmer("ZUNOVEX"), faults);

    // Holds the Searching task as the dialog's run would, so the queued removals arrive during a
    // search.
    BusyState::Hold search = window->session.Busy().Start(BusyTask::Searching);  // as the dialog's run holds it
    PortCheckDialog& check = OpenPortCheck();
    check.RunSearch();
    // Both rows come out in order although removals were queued while probing.
    EXPECT_EQ(Rows(), (QStringList{"1|TORVEK|HID1", "2|ZUNOVEX|HID2"}));
    // Frames to Path(1) before the hold ends; a further frame proves the deferred re-check ran.
    const std::size_t asked = hidDevices->Bodies(Path(1)).size();
    search.Release();

    EXPECT_TRUE(QTest::qWaitFor([&] { return hidDevices->Bodies(Path(1)).size() > asked; }, 5000)) << "no re-check after the search";
    EXPECT_TRUE(window->session.HidMode());
}

// A programmer is known by its path. Three alike; connected to the second (HID2), the first goes:
// the second is now entry 1 and the third entry 2. F2 and F1 still reach the second, never the
// pager in the third's cradle; when the second goes, the re-check finds its path gone.
TEST_F(HidProgrammer, TheConnectedProgrammerIsReachedByItsPathWhenTheListChanges) {
    // Three TORVEK programmers at hidraw0 to hidraw2; ticking row 1 connects to hidraw1 as HID2.
    for (int n = 0; n < 3; ++n) hidDevices->Add(Path(n), 0x0483, Programmer("TORVEK"));
    ASSERT_NO_FATAL_FAILURE(ConnectToRow(kPages[1], 1));
    ASSERT_EQ(window->session.HidDevicePath(), Path(1));
    ASSERT_EQ(window->StatusLine(), "HID2 connect / mode : TORVEK");

    // Once hidraw0 goes, hidraw1 is listed first, so its number drops to 1 while its path stays
    // the same.
    hidDevices->SetPlugged(Path(0), false);
    window->OnHidDeviceGone();
    ASSERT_TRUE(window->session.HidMode()) << "the connected programmer is still there";
    EXPECT_EQ(window->session.HidDeviceIndex(), 1) << "its number now";

    // Snapshot of the third device's stored fields and frame count, to show F2 and F1 never reach
    // it.
    const std::optional<WireFields> third = hidDevices->Stored(Path(2));
    const std::size_t thirdBodies = hidDevices->Bodies(Path(2)).size();
    const PagerSettings written = page->ReadSettings();
    QTest::keyClick(window.get(), Qt::Key_F2);
    EXPECT_EQ(page->LogLine(), "Successfully Write");
    EXPECT_EQ(*hidDevices->Stored(Path(1)), *ToWireFields(PagerModel::Torvek, written, AccessLevel::Master).fields);
    EXPECT_EQ(hidDevices->Stored(Path(2)), third) << "the pager in another cradle was written";

    Get<QLineEdit>(1008)->setText("4400000");
    QTest::keyClick(window.get(), Qt::Key_F1);
    EXPECT_EQ(page->LogLine(), "Successfully read.");
    EXPECT_EQ(page->ReadSettings().frequency, written.frequency);
    EXPECT_EQ(hidDevices->Bodies(Path(1)).back(), "READ");
    EXPECT_EQ(hidDevices->Bodies(Path(2)).size(), thirdBodies) << "the third programmer was asked";

    const QStringList messages = responder.messages;
    // Now the connected path itself goes, so the re-check ends the connection with the USB message
    // and the idle page.
    hidDevices->SetPlugged(Path(1), false);
    window->OnHidDeviceGone();
    EXPECT_FALSE(window->session.HidMode()) << "the re-check found a programmer whose path has gone";
    EXPECT_EQ(responder.messages, messages + QStringList{"USB has been disabled. \nPlease disconnect and reconnect the USB."});
    EXPECT_EQ(window->ShownPage(), window->Idle());
}

// The programmer went before its removal was handled (or no notice came): F2 finds its path gone,
// sends nothing to any device, and the connection ends as a removal ends it, after the command.
TEST_F(HidProgrammer, AProgrammerFoundGoneAtF2EndsTheConnectionAsARemoval) {
    // Two programmers; row 0 connects to Path(0), which is then unplugged with no removal notice.
    for (int n = 0; n < 2; ++n) hidDevices->Add(Path(n), 0x0483, Programmer("TORVEK"));
    ASSERT_NO_FATAL_FAILURE(ConnectToRow(kPages[1], 0));
    hidDevices->SetPlugged(Path(0), false);
    const QStringList messages = responder.messages;
    const std::size_t otherBodies = hidDevices->Bodies(Path(1)).size();

    QTest::keyClick(window.get(), Qt::Key_F2);
    // F2 fails with the page's failure text and sends nothing to Path(1).
    EXPECT_EQ(page->LogLine(), "Write failed - Please confirm 'Zig'");
    EXPECT_EQ(hidDevices->Bodies(Path(1)).size(), otherBodies) << "a frame went to another programmer";
    EXPECT_TRUE(page->PageEnabled());

    // The removal message comes only after the command has ended.
    EXPECT_TRUE(QTest::qWaitFor([&] { return responder.messages.size() > messages.size(); }, 5000)) << "no removal";
    EXPECT_EQ(responder.messages, messages + QStringList{"USB has been disabled. \nPlease disconnect and reconnect the USB."});
    EXPECT_FALSE(window->session.HidMode());
    EXPECT_EQ(window->ShownPage(), window->Idle());
    EXPECT_FALSE(window->session.Hid().IsOpen());
}

TEST_F(HidProgrammer, ARemovedProgrammerEndsTheConnectionWithItsMessage) {
    ASSERT_NO_FATAL_FAILURE(ConnectThroughPortCheck(kPages[1]));
    hidDevices->SetPlugged(Path(0), false);
    const QStringList messages = responder.messages;
    const QStringList usbdBefore = LogLines("[UD]");
    window->OnHidDeviceGone();
    EXPECT_EQ(responder.messages, messages + QStringList{"USB has been disabled. \nPlease disconnect and reconnect the USB."});
    EXPECT_FALSE(window->session.HidMode());
    EXPECT_EQ(window->ShownPage(), window->Idle());
    // Control 1003, the Connection button, is enabled again.
    EXPECT_TRUE(window->Control(1003)->isEnabled()) << "Connection";
    EXPECT_FALSE(window->session.Hid().IsOpen());
    // Each handled removal adds exactly one [UD] log line.
    EXPECT_EQ(LogLines("[UD]").size(), usbdBefore.size() + 1);
    // With the connection already ended, a second notice adds no message.
    window->OnHidDeviceGone();  // a repeated notice changes nothing
    EXPECT_EQ(responder.messages.size(), messages.size() + 1);
}

// ---- the table of broken programmers over HID, crossed with the commands and the pages ----

struct HidFaultRow {
    // One broken-programmer case; fault fills in the simulator options or the fake's faults.
    const char* name;
    Command command;
    std::function<void(SimOptions&, FakeHidFaults&)> fault;
    const char* miraldos;  // the LOG line of the MIRALDOS page
    const char* others;    // of the other pages; %1 is the page's model word
};

// True for the settings frame C7 or for READ, so the device goes on the frame each command waits
// on.
bool OnSettingsOrRead(const std::string& body) { return body.starts_with("C7") || body == "READ"; }

// Zero reports, NUL bytes and split replies still succeed; silence, garbage, a wrong model, a
// flood and an extra success each end with their failure text.
const HidFaultRow kHidFaults[] = {
    {"Silent", Command::Write, [](SimOptions& o, FakeHidFaults&) { o.silent = true; }, "Fail - Data error",
     "Write failed - Please confirm 'Zig'"},
    {"Garbage", Command::Write, [](SimOptions&, FakeHidFaults& f) { f.garbage = true; }, "Fail - Data error",
     "Write failed - Please confirm 'Zig'"},
    {"ZeroReports", Command::Write, [](SimOptions&, FakeHidFaults& f) { f.zeroReportFirst = true; }, "Successfully Write",
     "Successfully Write"},
    {"Nul", Command::Write, [](SimOptions& o, FakeHidFaults&) { o.nul = true; }, "Successfully Write", "Successfully Write"},
    {"Split", Command::Write, [](SimOptions&, FakeHidFaults& f) { f.bytesPerReport = 2; }, "Successfully Write",
     "Successfully Write"},
    {"WrongModel", Command::Write, [](SimOptions& o, FakeHidFaults&) { o.wrongModel = "XXXXXXX"; }, "Fail - Data error",
     "Write failed - Please confirm 'Zig'"},
    {"SuccessExtra", Command::Write, [](SimOptions& o, FakeHidFaults&) { o.successExtra = true; },
     "Fail - Failed to Receive successful message from 'MIRALDOS'",
     "Write failed - Failed to Receive successful message from '%1'"},
    {"Flood", Command::Write, [](SimOptions&, FakeHidFaults& f) { f.floodBytes = 20000; },
     "Fail - Data error", "Write failed - Please confirm 'Zig'"},
    {"Unplug", Command::Write, [](SimOptions&, FakeHidFaults& f) { f.unplugOn = OnSettingsOrRead; },
     "Fail - Failed to Receive successful message from 'MIRALDOS'",
     "Write failed - Failed to Receive successful message from '%1'"},
    {"Silent", Command::Read, [](SimOptions& o, FakeHidFaults&) { o.silent = true; }, "Please confirm 'Zig'",
     "Please confirm 'Zig'"},
    {"Garbage", Command::Read, [](SimOptions&, FakeHidFaults& f) { f.garbage = true; }, "Not a MIRALDOS", "Not a %1"},
    {"ZeroReports", Command::Read, [](SimOptions&, FakeHidFaults& f) { f.zeroReportFirst = true; }, "Successfully read.",
     "Successfully read."},
    {"NoSoh", Command::Read, [](SimOptions& o, FakeHidFaults&) { o.noSoh = true; }, "Successfully read.",
     "Successfully read."},
    {"Split", Command::Read, [](SimOptions&, FakeHidFaults& f) { f.bytesPerReport = 7; }, "Successfully read.",
     "Successfully read."},
    {"WrongModel", Command::Read, [](SimOptions& o, FakeHidFaults&) { o.wrongModel = "XXXXXXX"; }, "Not a MIRALDOS",
     "Not a %1"},
    {"Flood", Command::Read, [](SimOptions&, FakeHidFaults& f) { f.floodBytes = 20000; }, "Not a MIRALDOS", "Not a %1"},
    {"Unplug", Command::Read, [](SimOptions&, FakeHidFaults& f) { f.unplugOn = OnSettingsOrRead; },
     "Please confirm 'Zig'", "Please confirm 'Zig'"},
};

class HidBadReplies : public HidProgrammer,
                      public ::testing::WithParamInterface<std::tuple<HidFaultRow, PageRow>> {};

// Every fault row is crossed with every page.
TEST_P(HidBadReplies, EndWithTheirMessageAndAReleasedDevice) {
    const auto& [row, pageRow] = GetParam();
    SimOptions options;
    FakeHidFaults faults;
    // Only fills the options and faults, which are not used until the transport is swapped below.
    row.fault(options, faults);
    // The faults start after the connection: a programmer that cannot be identified never gets a page.
    ASSERT_NO_FATAL_FAILURE(ConnectThroughPortCheck(pageRow));
    // Connects with a healthy device first, then swaps in a fresh transport holding the faulty
    // device at the same path, with UseTransport and Watch as in SetUp.
    hidDevices = std::make_shared<FakeHidTransport>();
    options.programmerWord = pageRow.programmerWord;
    options.pager = pageRow.pager;
    hidDevices->Add(Path(0), 0x0483, options, faults);
    window->session.Hid().UseTransport(hidDevices);
    hidDevices->Watch(&window->session.Hid());

    // Snapshot so a failed command can be shown to leave the pager number unchanged.
    const PagerSettings before = page->ReadSettings();
    QTest::keyClick(window.get(), row.command == Command::Write ? Qt::Key_F2 : Qt::Key_F1);

    // The MIRALDOS page uses its own text; other pages put their page word for %1, so "Not a %1"
    // on TORVEK reads "Not a TORVEK".
    const QString expected = std::string(pageRow.page) == "MIRALDOS" ? QString(row.miraldos)
                                                                     : QString(row.others).replace("%1", pageRow.page);
    EXPECT_EQ(page->LogLine(), expected);
    ExpectReleased();
    if (!expected.startsWith("Successfully")) {
        EXPECT_EQ(page->ReadSettings().pagerNumber, before.pagerNumber);
    }
}

// 17 fault rows times 4 pages gives 68 tests.
INSTANTIATE_TEST_SUITE_P(AllPages, HidBadReplies, ::testing::Combine(::testing::ValuesIn(kHidFaults), ::testing::ValuesIn(kPages)),
                         [](const auto& info) {
                             const HidFaultRow& row = std::get<0>(info.param);
                             // Names join the command, the fault and the page, such as
                             // WriteSilentTORVEK.
                             return std::string(row.command == Command::Write ? "Write" : "Read") + row.name +
                                    std::get<1>(info.param).page;
                         });

}  // namespace
