/*
 * Tests for the port check dialog, driven through ProgrammerFixture, which supplies scripted
 * programmers whose `Add` returns the port path to list, plus `WritePorts`, `OpenPortCheck`,
 * `Rows`, `LogLines` and a `waits` hook. Each test opens the dialog and then calls `RunSearch` or
 * the handlers directly, instead of waiting for the timers to fire. The tests check control
 * states, which timers are armed, listed rows, log lines and the frames each programmer received.
 * The pace fixtures wrap `waits.onWait` to record the bar position at every wait, so the search
 * and connection timelines can be compared run by run.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include "ui/PortDiscovery.h"
#include "ui/pages/PagerPage.h"
#include "support/ScriptedProgrammer.h"

namespace {

using namespace std::string_literals;
using PortCheck = ProgrammerFixture;

// Reads only the first message item and gives an empty QString when the list has none, so tests
// can compare without touching a missing item.
QString Message(const PortCheckDialog& dialog) {
    return dialog.MessageLine()->count() ? dialog.MessageLine()->item(0)->text() : QString();
}

TEST_F(PortCheck, OpeningDisablesEverythingAndArmsTheSearch) {
    PortCheckDialog& dlg = OpenPortCheck();
    EXPECT_EQ(dlg.windowTitle(), "::: QUENLARK PORT CHECK :::");
    EXPECT_FALSE(dlg.ConnectionButton()->isEnabled());
    EXPECT_FALSE(dlg.PortSearchButton()->isEnabled());
    EXPECT_FALSE(dlg.PortList()->isEnabled());
    EXPECT_EQ(dlg.PortList()->columnCount(), 4);
    EXPECT_EQ(dlg.PortList()->horizontalHeaderItem(2)->text(), "Mode");
    EXPECT_TRUE(dlg.TimerArmed(0));
    EXPECT_TRUE(dlg.TimerArmed(3));
    // One firing right after opening shows the base text with no dots.
    dlg.OnStatusTimer(0);
    EXPECT_EQ(dlg.StatusLine()->text(), "Status : port searching.") << "the first status starts afresh";

    dlg.show();
    // None of Escape, Return or Enter closes the dialog; it must still be visible after all three.
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) QTest::keyClick(&dlg, key);
    EXPECT_TRUE(dlg.isVisible());
}

// The base text "Status : port searching." is 24 characters long. Each firing adds one dot up to
// 30 characters, and the eighth firing falls back to 24.
TEST_F(PortCheck, StatusTimersAddADotAndRestartAtTheirLimit) {
    PortCheckDialog& dlg = OpenPortCheck();
    std::vector<int> lengths;
    for (int firing = 0; firing < 9; ++firing) {
        dlg.OnStatusTimer(0);
        lengths.push_back(int(dlg.StatusLine()->text().size()));
    }
    EXPECT_EQ(lengths, (std::vector<int>{24, 25, 26, 27, 28, 29, 30, 24, 25}));
    EXPECT_FALSE(dlg.TimerArmed(0));  // one-shot: the handler killed it

    // The connecting status names the ticked row's port; the failed connection starts the status
    // afresh.
    const std::string gone = folder.Path() + "/gone";
    // The row points at a path no scripted programmer serves, so the connection attempt fails. The
    // expected status puts the path directly after "Status :" with no space between them.
    dlg.ClearPortRows();
    dlg.AddPortRow("TORVEK", gone);
    dlg.SetRowTicked(0, true);
    dlg.OnConnectionButton();
    dlg.OnStatusTimer(2);
    EXPECT_EQ(dlg.StatusLine()->text(), QString::fromStdString("Status :" + gone + " connecting."));
}

// No ports were written, so the search examines nothing and lands in the failed state. Only the
// search button is left usable.
TEST_F(PortCheck, NothingFoundAfterTheSearchRanTwice) {
    PortCheckDialog& dlg = OpenPortCheck();
    dlg.RunSearch();
    EXPECT_EQ(Message(dlg), "ERROR : <!> Failed to connect communicatoin.");
    EXPECT_EQ(dlg.StatusLine()->text(), "Status : Please press 'Port search'");
    EXPECT_FALSE(dlg.ConnectionButton()->isEnabled());
    EXPECT_FALSE(dlg.PortList()->isEnabled());
    EXPECT_TRUE(dlg.PortSearchButton()->isEnabled());
    EXPECT_FALSE(dlg.TimerArmed(0));
    // Even a search that found nothing leaves the bar full.
    EXPECT_EQ(dlg.Progress()->value(), 100);
    EXPECT_EQ(LogLines("[PS]"), QStringList{"[PS]-[09:30:00]-[port search]--ERROR : <!> Failed to connect communicatoin."});
}

// One port for each way a reply can be classified, including an empty reply on a Serial name and
// on a USB name.
TEST_F(PortCheck, EveryPortIsListedWithWhatItAnswered) {
    struct Case {
        std::string device, reply, mode;
        int frames;  // a reply without a known model word gets a second identify
    };
    const std::vector<Case> cases = {
        {"USBSER000", "\x01TORVEKV-10\x03\x04"s, "TORVEK", 1},
        {"USBSER001", "\x01MIRALDOSV-10\x03\x04"s, "Quenlark", 1},
        {"USBSER002", "\x01ZUNOVEXV-10\x03\x04"s, "ZUNOVEX", 1},
        {"USBSER003", "PELLWINV-10"s, "PELLWIN", 1},
        {"USBSER004", "\x01QUENLARKV-10\x03\x04"s, "Data Error.", 2},
        {"Serial0", "", "Unable to know", 2},
        {"USBSER005", "", "Please disconnect and reconnect the USB.", 2},
    };
    std::vector<std::pair<std::string, std::string>> ports;
    QStringList expectedRows, expectedLog;
    for (const Case& c : cases) {
        ports.push_back({c.device, programmers.Add(c.reply)});
        // Rows read "index|mode|path". The index is taken before appending, so the first case
        // gives "1|TORVEK|<its path>".
        expectedRows << QString::number(expectedRows.size() + 1) + "|" + QString::fromStdString(c.mode + "|" + ports.back().second);
        expectedLog << QString::fromStdString("[PS]-[09:30:00]-[port search]--" + c.mode);
    }
    WritePorts(ports);
    PortCheckDialog& dlg = OpenPortCheck();
    // The spy records every bar value the search passes through, in order, so the pace of the bar
    // can be checked.
    QSignalSpy moves(dlg.Progress(), &QProgressBar::valueChanged);
    dlg.RunSearch();

    EXPECT_EQ(Rows(), expectedRows);
    EXPECT_EQ(LogLines("[PS]"), expectedLog);
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(programmers.FramesReceived(ports[i].second), cases[i].frames) << cases[i].mode;
    // The silent USB device ended the connection state through Disconnect.
    EXPECT_EQ(LogLines("[DB]").size(), 2);  // the start-up one and this one
    EXPECT_FALSE(window->session.Channel().running());
    // Ready: all enabled, "Ready to connect" next.
    EXPECT_TRUE(dlg.ConnectionButton()->isEnabled());
    EXPECT_TRUE(dlg.PortList()->isEnabled());
    EXPECT_TRUE(dlg.TimerArmed(1));
    EXPECT_FALSE(dlg.TimerArmed(0));
    // Each examined port moves the bar on by 3 from 30; the found bar goes on from there.
    std::vector<int> positions;
    for (const QList<QVariant>& move : moves) positions.push_back(move.at(0).toInt());
    // With 7 cases the search ends at 30 + 3 * 7 = 51. From the first 51 onward, the bar may only
    // move forward.
    const auto searchEnd = std::find(positions.begin(), positions.end(), 30 + 3 * int(cases.size()));
    ASSERT_NE(searchEnd, positions.end());
    EXPECT_TRUE(std::is_sorted(searchEnd, positions.end()));
    EXPECT_EQ(dlg.Progress()->value(), 100);
}

// Ports listed as 0, 0, 1, 0. Only the adjacent repeat is skipped, so the later repeat is examined
// again and gets its own row.
TEST_F(PortCheck, APortListedTwiceInARowIsExaminedOnce) {
    const std::string first = programmers.Add("\x01TORVEKV-10\x03\x04"s);
    const std::string second = programmers.Add("\x01PELLWINV-10\x03\x04"s);
    WritePorts({{"USBSER000", first}, {"USBSER000", first}, {"USBSER001", second}, {"USBSER000", first}});
    PortCheckDialog& dlg = OpenPortCheck();
    dlg.RunSearch();
    EXPECT_EQ(Rows(), (QStringList{"1|TORVEK|" + QString::fromStdString(first), "2|PELLWIN|" + QString::fromStdString(second),
                                   "3|TORVEK|" + QString::fromStdString(first)}));
    // Two frames means the first port was examined twice, at list positions 0 and 3, and not at
    // position 1.
    EXPECT_EQ(programmers.FramesReceived(first), 2);
}

// COM7 and COM8 are plain names with no scripted programmer behind them.
TEST_F(PortCheck, UnlistableNamesAreExaminedAndLoggedButNotListed) {
    WritePorts({{"Serial0", "COM7"}, {"Serial1", "COM8"}});
    PortCheckDialog& dlg = OpenPortCheck();
    dlg.RunSearch();
    EXPECT_EQ(dlg.PortList()->rowCount(), 0);
    EXPECT_EQ(LogLines("[PS]"), (QStringList{"[PS]-[09:30:00]-[port search]--Unable to know",
                                             "[PS]-[09:30:00]-[port search]--Unable to know"}));
    // A port was examined, so this is the ready state, with nothing to tick.
    EXPECT_TRUE(dlg.ConnectionButton()->isEnabled());
    // Examining a port, even with no row listed, is enough to avoid the failure message.
    EXPECT_TRUE(Message(dlg).isEmpty());
}

TEST_F(PortCheck, PortSearchButtonStartsAFreshSearch) {
    WritePorts({{"Serial0", "COM7"}});
    PortCheckDialog& dlg = OpenPortCheck();
    dlg.RunSearch();
    // A message is set first so the test can show that the search button clears it.
    dlg.ShowMessage("ERROR : <!> Please select COMPORT");
    dlg.PortSearchButton()->click();
    // Only the button press writes a "[PR]" line; the search started in the dialog does not.
    EXPECT_EQ(LogLines("[PR]"), QStringList{"[PR]-[09:30:00]-[port search button press]"});
    EXPECT_FALSE(dlg.ConnectionButton()->isEnabled());
    EXPECT_FALSE(dlg.PortList()->isEnabled());
    EXPECT_EQ(dlg.MessageLine()->count(), 0);
    EXPECT_TRUE(dlg.TimerArmed(0));
    EXPECT_TRUE(dlg.TimerArmed(3));
    EXPECT_FALSE(dlg.TimerArmed(1));
}

// Fixture that ends SetUp with a finished search listing one TORVEK row and one ZUNOVEX row, ready
// for connection tests.
class PortCheckConnection : public ProgrammerFixture {
protected:
    void SetUp() override {
        ProgrammerFixture::SetUp();
        torvek = programmers.Add("\x01TORVEKV-10\x03\x04"s);
        zunovex = programmers.Add("\x01ZUNOVEXV-10\x03\x04"s);
        WritePorts({{"USBSER000", torvek}, {"USBSER001", zunovex}});
        OpenPortCheck().RunSearch();
        ASSERT_EQ(dialog->PortList()->rowCount(), 2);
    }
    std::string torvek, zunovex;
};

TEST_F(PortCheckConnection, NothingTickedAsksForAPort) {
    // `waits.elapsedMs` adds up every wait, so the difference is the time the failed click spent
    // waiting.
    const long long before = waits.elapsedMs;
    dialog->ConnectionButton()->click();
    EXPECT_EQ(Message(*dialog), "ERROR : <!> Please select COMPORT");
    EXPECT_EQ(LogLines("[CF]"), QStringList{"[CF]-[09:30:00]-[connection fail]ERROR : <!> Please select COMPORT"});
    // A click with nothing ticked waits 110 ms in total.
    EXPECT_EQ(waits.elapsedMs - before, 110);
    EXPECT_EQ(dialog->Progress()->value(), 100);
    EXPECT_TRUE(LogLines("[CT]").isEmpty()) << "no port was tried";
    EXPECT_FALSE(window->session.Channel().running());
}

// With more than one row ticked, the click clears every tick rather than picking one of them.
TEST_F(PortCheckConnection, TwoTickedClearsEveryTick) {
    dialog->SetRowTicked(0, true);
    dialog->SetRowTicked(1, true);
    dialog->ConnectionButton()->click();
    EXPECT_EQ(Message(*dialog), "ERROR : <!> Please select only one CheckBox");
    EXPECT_EQ(LogLines("[CF]"), QStringList{"[CF]-[09:30:00]-[connection fail]ERROR : <!> Please select only one CheckBox"});
    EXPECT_FALSE(dialog->RowTicked(0));
    EXPECT_FALSE(dialog->RowTicked(1));
    EXPECT_TRUE(LogLines("[CT]").isEmpty());
    EXPECT_FALSE(window->session.Channel().running());
}

// Row 1 is the second listed port, the ZUNOVEX programmer.
TEST_F(PortCheckConnection, OneTickedConnectsToItsPort) {
    dialog->SetRowTicked(1, true);
    dialog->show();
    dialog->ConnectionButton()->click();
    EXPECT_EQ(window->session.ConnectedPort(), zunovex);
    EXPECT_EQ(LogLines("[CT]"), QStringList{"[CT]-[09:30:00]-[connection try]--ZUNOVEX"});
    EXPECT_EQ(window->session.ConnectedModel(), PagerModel::Zunovex);
    EXPECT_EQ(window->StatusLine(), zunovex + " connect / mode : ZUNOVEX");
    EXPECT_EQ(window->ShownPage(), window->PageForModel(PagerModel::Zunovex));
    // Success closes the dialog as Cancel.
    EXPECT_FALSE(dialog->isVisible());
    // A successful connection hides the dialog with a Rejected result and arms status timer 2.
    EXPECT_EQ(dialog->result(), int(QDialog::Rejected));
    EXPECT_TRUE(dialog->TimerArmed(2));
}

// What the user sees of a search and a connection over time: where the dialog's bar stands at each
// wait and how long the wait is. Written as runs: positions first..last, one wait of `ms` at each.
struct BarRun {
    // Inclusive range of bar positions, each with one wait of `ms` milliseconds.
    int first, last, ms;
};
using BarWaits = std::vector<std::pair<int, int>>;  // (bar position, wait ms)

// Expands each run into one entry per position. For example {30, 33, 5} becomes (30,5), (31,5),
// (32,5), (33,5), and {30, 30, 200} becomes a single (30,200).
BarWaits Expand(const std::vector<BarRun>& runs) {
    BarWaits waits;
    for (const BarRun& run : runs)
        for (int position = run.first; position <= run.last; ++position) waits.emplace_back(position, run.ms);
    return waits;
}

// One HID programmer (HID1, row 1) and one serial programmer (row 2), both TORVEK.
class PortCheckPace : public ProgrammerFixture {
protected:
    // Registers one simulated HID device that answers as TORVEK, alongside one scripted serial
    // programmer.
    void SetUp() override {
        ProgrammerFixture::SetUp();
        SimOptions torvekHid;
        torvekHid.programmerWord = "TORVEK";
        hidDevices->Add("/dev/hidraw0", 0x0483, torvekHid);
        serial = programmers.Add("\x01TORVEKV-10\x03\x04"s);
        WritePorts({{"USBSER000", serial}});
        // The wrapper captures the previous `onWait`, records the bar value (or -1 before the
        // dialog exists) and then hands the wait on. It must be installed before `RunSearch` so
        // the search's waits are recorded.
        waits.onWait = [this, deliver = waits.onWait](int ms) {
            seen.emplace_back(dialog ? dialog->Progress()->value() : -1, ms);
            deliver(ms);
        };
        OpenPortCheck().RunSearch();
    }
    std::string serial;
    BarWaits seen;
};

TEST_F(PortCheckPace, TheSearchMovesTheBarAtItsPace) {
    ASSERT_EQ(Rows(), (QStringList{"1|TORVEK|HID1", "2|TORVEK|" + QString::fromStdString(serial)}));
    const BarWaits expected = Expand({
        {1, 30, 10},                               // before the search
        {30, 30, 200}, {30, 30, 200}, {30, 30, 100},  // HID1: open, identify, its row
        {30, 30, 200}, {30, 30, 50},               // the serial port's probe, answered at once
        {30, 33, 5},                               // after the examined port
        {33, 33, 30}, {33, 33, 30},                // the search over
        {33, 85, 1}, {85, 90, 1},                  // on to ready
    });
    EXPECT_EQ(seen, expected);
    // The last recorded wait is at 90, so the bar reaches 100 without any further wait.
    EXPECT_EQ(dialog->Progress()->value(), 100);
}

// One parameter set for the connection pace test: a display name, the ticked row, whether the
// serial programmer goes silent, and the expected bar runs.
struct ConnectPace {
    const char* name;
    int row;               // the ticked row
    bool silentProgrammer; // the serial programmer stops answering after the search
    std::vector<BarRun> runs;
};

// Lets gtest print a parameter by its name instead of its raw bytes.
void PrintTo(const ConnectPace& pace, std::ostream* out) { *out << pace.name; }

// Reuses the pace fixture, so every parameter starts from the finished two-row search.
class PortCheckConnectPace : public PortCheckPace, public ::testing::WithParamInterface<ConnectPace> {};

// `seen` is cleared so only the waits of the connection are compared, not those of the search in
// SetUp.
TEST_P(PortCheckConnectPace, TheConnectionMovesTheBarAtItsPace) {
    const ConnectPace& pace = GetParam();
    // An empty reply makes the serial programmer stop answering after the search has already
    // listed it.
    if (pace.silentProgrammer) programmers.SetReply(serial, "");
    seen.clear();
    dialog->SetRowTicked(pace.row, true);
    dialog->ConnectionButton()->click();
    EXPECT_EQ(seen, Expand(pace.runs));
    EXPECT_EQ(dialog->Progress()->value(), 100);
}

// Test names come from each parameter's `name` field, such as
// Ports/PortCheckConnectPace.TheConnectionMovesTheBarAtItsPace/Hid.
INSTANTIATE_TEST_SUITE_P(Ports, PortCheckConnectPace, ::testing::Values(
    ConnectPace{"Serial", 1, false, {{0, 29, 2}, {30, 79, 5}}},
    // The device settles and answers between the two runs of the bar.
    ConnectPace{"Hid", 0, false, {{0, 29, 2}, {29, 29, 200}, {29, 29, 200}, {30, 79, 5}}},
    // The bar runs on to its end before the error shows.
    ConnectPace{"SerialUnrecognised", 1, true, {{0, 29, 2}, {30, 79, 5}, {80, 100, 10}}}),
    [](const ::testing::TestParamInfo<ConnectPace>& info) { return std::string(info.param.name); });

}  // namespace
