/*
 * Tests the main window's connection to scripted programmers on serial ports: the identify reply
 * decides model, version and page, while failed opens, bad replies and lost links leave the port
 * check dialog ready for another try. A removed programmer is handled by the USB recheck dialog,
 * which reconnects when the port comes back. The Connection fixture answers every modal dialog
 * through the responder, and tests steer time through waits.onWait, which runs on each wait and
 * delivers the programmer's reply text. The members selectAnswer, beforeCheckUsb and inCheckUsb
 * carry state between a test and the modal handler.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QPointer>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <unistd.h>

#include "session/Connect.h"
#include "ui/DialogLayout.h"
#include "ui/SelectTypeDialog.h"
#include "session/SettingsStore.h"
#include "ui/UsbRecheckDialog.h"
#include "ui/PortDiscovery.h"
#include "ui/pages/PagerPage.h"
#include "support/ScriptedProgrammer.h"
#include "support/SessionStateForTests.h"

namespace {

using namespace std::string_literals;

// Returns the text of the message line's first item, or an empty QString when the list has no
// items, so a dialog without a message never reaches item(0).
QString Message(const PortCheckDialog& dialog) {
    return dialog.MessageLine()->count() ? dialog.MessageLine()->item(0)->text() : QString();
}

// Adds a modal handler on top of ProgrammerFixture; the fields below are what tests set before a
// run and read afterwards.
class Connection : public ProgrammerFixture {
protected:
    void SetUp() override {
        // The base SetUp runs first so that responder and window exist before the handler captures
        // them.
        ProgrammerFixture::SetUp();
        responder.onModal = [this](QDialog& modal) {
            if (modal.objectName() == IdName(ids::kSelectTypeDialog)) {
                // With an empty selectAnswer no radio button is clicked and Select accepts the
                // dialog's own starting choice; any word other than "PELLWIN" clicks Miraldos.
                if (!selectAnswer.empty()) ControlById<QRadioButton>(&modal, selectAnswer == "PELLWIN" ? ids::selectType::kPellwin : ids::selectType::kMiraldos)->click();
                ControlById<QPushButton>(&modal, ids::selectType::kSelect)->click();
                return modal.result();
            }
            if (modal.objectName() == IdName(ids::kUsbRecheckDialog)) {
                // Captured when the dialog opens and before beforeCheckUsb runs, so a test can
                // check that the recheck was marked busy and the idle page already shown.
                inCheckUsb.rechecking = window->session.Busy().Runs(BusyTask::Rechecking);
                inCheckUsb.idleShown = window->ShownPage() == window->Idle();
                if (beforeCheckUsb) beforeCheckUsb();
                // Drives one check tick directly, so the whole recheck runs inside this modal call
                // and its result is what the call returns.
                static_cast<UsbRecheckDialog&>(modal).OnCheckTimer();
                return modal.result();
            }
            // Any other dialog, including the port check dialog unless a test replaces onModal, is
            // answered as rejected.
            return int(QDialog::Rejected);
        };
    }

    // Runs the real port check dialog: once its search is done, the user ticks the first row and
    // connects when `connects` says so, then closes the dialog if it is still open.
    int RunPortCheckAsUser(PortCheckDialog& check, std::function<bool()> connects) {
        // Parented to the dialog so the timer dies with it; it polls every 20 ms from inside exec.
        auto* user = new QTimer(&check);
        QObject::connect(user, &QTimer::timeout, &check, [&check, user, connects] {
            // The test takes an enabled Connection button to mean the search has finished.
            if (!check.ConnectionButton()->isEnabled()) return;  // still searching
            user->stop();
            // connects() is called only when the search found at least one row, and it may record
            // state for the caller.
            if (check.PortList()->rowCount() > 0 && connects()) {
                check.SetRowTicked(0, true);
                check.ConnectionButton()->click();
            }
            // Closes the dialog itself when no connection did, so exec always returns.
            if (check.isVisible()) check.reject();
        });
        user->start(20);
        // A fallback reject after 15000 ms ends exec even if the button never becomes enabled.
        QTimer::singleShot(15000, &check, &QDialog::reject);  // never hang a run
        return check.exec();
    }

    // From the event loop of the wait that runs now: the user closes `dialog` with its close box,
    // then presses the main window's Connection.
    void CloseThenPressConnection(QWidget* dialog) {
        // Both zero-delay calls queue in this order, so the press always finds the dialog already
        // hidden; a queued call whose context object has been deleted is not run.
        QTimer::singleShot(0, dialog, [dialog] { PressCloseBox(*dialog); });
        QTimer::singleShot(0, window.get(), [this] { static_cast<QPushButton*>(window->Control(1003))->click(); });
    }

    // Read by the modal handler each time the select-type dialog opens.
    std::string selectAnswer;  // the radio button the user clicks; empty: none
    // Runs inside the recheck dialog's modal call, before its tick; tests use it to repoint the
    // port link to a new programmer.
    std::function<void()> beforeCheckUsb;
    struct {
        bool rechecking = false;
        bool idleShown = false;
    } inCheckUsb;
};

// The dialog keeps the clicked choice after reject, but a new dialog starts again at Miraldos, so
// nothing carries across instances.
TEST(SelectTypeDialog, StartsWithMiraldosAndKeepsTheSelectionWhenClosed) {
    QWidget parent;
    {
        SelectTypeDialog select(&parent);
        EXPECT_TRUE(ControlById<QRadioButton>(&select, ids::selectType::kMiraldos)->isChecked());
        ControlById<QRadioButton>(&select, ids::selectType::kPellwin)->click();
        select.reject();
        EXPECT_EQ(select.Selection(), PagerModel::Pellwin);
    }
    SelectTypeDialog again(&parent);
    EXPECT_EQ(again.Selection(), PagerModel::Miraldos);
    EXPECT_TRUE(ControlById<QRadioButton>(&again, ids::selectType::kMiraldos)->isChecked());
}

TEST_F(Connection, IdentityTableDecidesThePage) {
    struct Row {
        std::string reply;
        std::string selectAnswer;  // the select-type dialog runs for these rows
        std::string model, version;
        // The PellwinViaSelection count seeded before the connection and expected after it.
        int pellwinBefore, pellwinAfter;
        QStringList messages;
    };
    // Expected outcomes: a MIRALDOS reply answered with PELLWIN raises the count from 0 to 1, a
    // PELLWIN reply resets 1 to 0, and a QUENLARK reply shows one "PELLWIN" message and leaves 0.
    const std::vector<Row> rows = {
        {"\x01MIRALDOSV-10\x03\x04"s, "PELLWIN", "PELLWIN", "V-10", 0, 1, {}},
        {"\x01MIRALDOSE-01\x03\x04"s, "", "MIRALDOS", "E-01", 0, 0, {}},
        {"\x01TORVEKV-00\x03\x04"s, "", "TORVEK", "V-00", 1, 1, {}},
        {"\x01PELLWINV-10\x03\x04"s, "", "PELLWIN", "V-10", 1, 0, {}},
        {"\x01ZUNOVEXV-10\x03\x04"s, "", "ZUNOVEX", "V-10", 1, 1, {}},
        {"\x01QUENLARKV-10\x03\x04"s, "PELLWIN", "PELLWIN", "V-10", 0, 0, {"PELLWIN"}},
    };
    int connections = 0;
    for (const Row& row : rows) {
        // Drops the leading byte and the two trailing bytes: a 15-byte reply such as the MIRALDOS
        // V-10 one gives substr(1, 12), "MIRALDOSV-10".
        SCOPED_TRACE(row.reply.substr(1, row.reply.size() - 3));
        const std::string port = programmers.Add(row.reply);
        // Each row gets a fresh port, a fresh visible check dialog, empty recordings and its own
        // seeded count, so rows do not leak into one another.
        OpenPortCheck();
        dialog->show();
        responder.messages.clear();
        responder.modalDialogs.clear();
        selectAnswer = row.selectAnswer;
        TestState(window->session).pellwinViaSelection = row.pellwinBefore;

        window->ConnectToPort(port);

        // The select-type dialog is expected only for replies that name MIRALDOS or QUENLARK.
        const bool selects = row.reply.find("MIRALDOS") != std::string::npos || row.reply.find("QUENLARK") != std::string::npos;
        EXPECT_EQ(responder.modalDialogs, selects ? QStringList{IdName(ids::kSelectTypeDialog)} : QStringList{});
        EXPECT_EQ(responder.messages, row.messages);
        EXPECT_EQ(window->session.ConnectedModel(), ModelFromWord(row.model));
        EXPECT_EQ(window->session.VersionCode(), row.version);
        EXPECT_EQ(window->session.PellwinViaSelection(), row.pellwinAfter);
        EXPECT_EQ(window->ShownPage(), window->PageForModel(ModelFromWord(row.model)));
        EXPECT_EQ(window->ShownPage()->LogLine(), "Successfully  Connected");
        EXPECT_EQ(window->StatusLine(), port + " connect / mode : " + row.model);
        EXPECT_EQ(window->session.ConnectedPort(), port);
        EXPECT_EQ(window->session.IdentifyDone(), 1);
        EXPECT_EQ(window->session.LinkOpen(), 1);
        EXPECT_FALSE(window->Control(ids::main::kConnection)->isEnabled());
        EXPECT_TRUE(window->Control(ids::main::kDisconnect)->isEnabled());
        EXPECT_TRUE(window->Control(ids::main::kReconnect)->isEnabled());
        EXPECT_EQ(LogLines("[CS]").back(), QString::fromStdString("[CS]-[09:30:00]-[connection success]--" + row.model));
        // connectCount keeps counting across rows, one per successful connection.
        EXPECT_EQ(window->settings.Tokens().connectCount, ++connections);
        EXPECT_FALSE(dialog->isVisible());  // closed as Cancel
    }
}

// The window shows what the session tells of its link, whoever ended it: the Disconnect button's
// end takes the status line and the page, a close for a new search only the page.
TEST_F(Connection, TheWindowFollowsTheSessionWhenTheLinkEnds) {
    // statusCleared also decides which of Connection and Disconnect is expected to be enabled
    // afterwards.
    struct Case {
        const char* how;
        std::function<void(ProgrammerSession&)> end;
        bool statusCleared;
        int disconnectLines;
    };
    const Case cases[] = {
        {"Disconnect", [](ProgrammerSession& session) { session.Disconnect(); }, true, 1},
        {"closed for a new search", [](ProgrammerSession& session) { session.CloseForSearch(); }, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const std::string port = programmers.Add("\x01TORVEKV-10\x03\x04"s);
        window->ConnectToPort(port);
        ASSERT_EQ(window->ShownPage(), window->PageForModel(PagerModel::Torvek));
        // Only the [DB] lines written by the end itself are counted against disconnectLines.
        const int disconnects = int(LogLines("[DB]").size());

        c.end(window->session);

        EXPECT_FALSE(window->session.Channel().running());
        EXPECT_EQ(window->ShownPage(), window->Idle());
        EXPECT_EQ(window->Idle()->LogLine(), "");
        EXPECT_EQ(window->StatusLine(), c.statusCleared ? "" : port + " connect / mode : TORVEK");
        EXPECT_EQ(window->Control(ids::main::kConnection)->isEnabled(), c.statusCleared);
        EXPECT_EQ(window->Control(ids::main::kDisconnect)->isEnabled(), !c.statusCleared);
        EXPECT_EQ(int(LogLines("[DB]").size()), disconnects + c.disconnectLines);
    }
}

TEST_F(Connection, UnrecognisedReplyReturnsTheDialogToReady) {
    // Without a version code the last four letters of the word are taken for it: "TO" remains.
    const std::string port = programmers.Add("\x01TORVEK\x03\x04"s);
    // The dialog is shown so the test can check that it stays open and returns to ready after the
    // failure.
    OpenPortCheck();
    dialog->show();
    window->ConnectToPort(port);
    const std::string error = "ERROR : <!> " + port + " - Please confirm 'Port'";
    EXPECT_EQ(window->session.IdentifyReply(), "TO");
    EXPECT_EQ(Message(*dialog), QString::fromStdString(error));
    EXPECT_EQ(LogLines("[CF]"), QStringList{QString::fromStdString("[CF]-[09:30:00]-[connection fail]" + error)});
    EXPECT_EQ(window->StatusLine(), "");
    EXPECT_EQ(window->session.LinkOpen(), 0);
    EXPECT_EQ(window->session.IdentifyDone(), 0);
    EXPECT_FALSE(window->session.Channel().running());
    EXPECT_TRUE(window->Control(ids::main::kConnection)->isEnabled());
    EXPECT_EQ(window->ShownPage(), window->Idle());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->ConnectionButton()->isEnabled());
    // The dialog's timer is armed again and its bar stands at 100, as at the end of a search.
    EXPECT_TRUE(dialog->TimerArmed(1));
    EXPECT_EQ(dialog->Progress()->value(), 100);
}

TEST_F(Connection, OpenFailureUnlessAPortWasAcceptedBefore) {
    const std::string missing = folder.Path() + "/no-such-port";
    OpenPortCheck();
    dialog->show();
    // Equal elapsed time afterwards shows that no wait ran, so the identify exchange never
    // started.
    const long long before = waits.elapsedMs;
    window->ConnectToPort(missing);
    EXPECT_EQ(waits.elapsedMs, before);  // no identify exchange
    EXPECT_EQ(Message(*dialog), "ERROR : <!> Port Open Error.");
    EXPECT_EQ(window->Idle()->LogLine(), QString::fromStdString(missing + " The port is being used."));
    // A log prefix of "[" selects every line; the failed open is expected to log a disconnect line
    // just before the fail line.
    const QStringList log = LogLines("[");
    ASSERT_GE(log.size(), 2);
    EXPECT_EQ(log[log.size() - 2], "[DB]-[09:30:00]-[disconnect button press]");
    EXPECT_EQ(log.back(), "[CF]-[09:30:00]-[connection fail]ERROR : <!> Port Open Error.");
    EXPECT_FALSE(window->session.PortAccepted());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->ConnectionButton()->isEnabled());

    // Once a serial open has succeeded the flag stays set, and a port that cannot be opened goes
    // on to the identify exchange, which finds nothing.
    window->ConnectToPort(programmers.Add("\x01TORVEKV-10\x03\x04"s));
    // The first successful open sets PortAccepted, which changes how the later open failure is
    // reported.
    ASSERT_TRUE(window->session.PortAccepted());
    OpenPortCheck();
    window->ConnectToPort(missing);
    EXPECT_TRUE(window->session.PortAccepted());
    EXPECT_EQ(Message(*dialog), QString::fromStdString("ERROR : <!> " + missing + " - Please confirm 'Port'"));
}

TEST_F(Connection, LinkLostDuringTheIdentifyIsNotASuccess) {
    const std::string port = programmers.Add("\x01TORVEKV-10\x03\x04"s);
    OpenPortCheck();
    dialog->show();
    // The reply arrives, then the programmer is pulled out before the wait ends.
    bool unplugged = false;
    // Delivers the reply on each wait; the first wait after a reply has arrived unplugs the port,
    // and only once.
    waits.onWait = [this, port, &unplugged](int) {
        programmers.Deliver(TestState(window->session).replyText);
        // Returns until ReplyText holds something, so the unplug lands after the reply but inside
        // the same wait.
        if (unplugged || window->session.ReplyText().empty()) return;
        unplugged = true;
        programmers.Unplug(port);
        // The removal notice is dispatched inside this wait, as it would be inside a real one.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !window->session.Channel().watching(); }, 5000));
    };
    window->ConnectToPort(port);
    EXPECT_EQ(Message(*dialog), "ERROR : <!> Port Open Error. - USB has been disabled.");
    EXPECT_EQ(LogLines("[CF]").back(), "[CF]-[09:30:00]-[connection fail]ERROR : <!> Port Open Error. - USB has been disabled.");
    EXPECT_EQ(window->session.IdentifyDone(), 0);
    EXPECT_EQ(window->ShownPage(), window->Idle());
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(Connection, RemovedProgrammerIsReconnectedWhenItComesBack) {
    struct Case {
        const char* name;
        bool comesBack;
        bool exchangeRuns;
        bool reconnects;
    };
    // The third case holds an exchange busy during the removal, which is expected to stop the
    // reconnection even though the port comes back.
    const std::vector<Case> cases = {
        {"back on the same port", true, false, true},
        {"gone for good", false, false, false},
        {"back, but a page exchange was running", true, true, false},
    };
    // A symlink keeps the port path fixed while it is pointed at a new programmer.
    const std::string link = folder.Path() + "/programmer";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string first = programmers.Add("\x01TORVEKV-10\x03\x04"s);
        // Removes the previous case's link; on the first case there is none and the failed unlink
        // is ignored.
        unlink(link.c_str());
        ASSERT_EQ(symlink(first.c_str(), link.c_str()), 0);
        window->ConnectToPort(link);
        ASSERT_EQ(window->session.ConnectedModel(), PagerModel::Torvek);
        responder.messages.clear();
        responder.modalDialogs.clear();
        // An empty Hold unless the case starts an exchange, which then stays held for the rest of
        // this case.
        BusyState::Hold exchange;
        if (c.exchangeRuns) exchange = window->session.Busy().Start(BusyTask::Exchange);
        // Repoints the link only when the programmer comes back; otherwise the check finds no
        // port.
        beforeCheckUsb = [&] {
            if (!c.comesBack) return;
            const std::string second = programmers.Add("\x01TORVEKV-10\x03\x04"s);
            unlink(link.c_str());
            ASSERT_EQ(symlink(second.c_str(), link.c_str()), 0);
        };
        // Success lines written before the unplug are left out, so only the reconnection's line is
        // compared.
        const int successes = int(LogLines("[CS]").size());

        programmers.Unplug(first);
        // Waits up to 5000 ms for the recheck dialog; the modal handler runs the whole check
        // inside it.
        ASSERT_TRUE(QTest::qWaitFor([this] { return responder.modalDialogs.contains(IdName(ids::kUsbRecheckDialog)); }, 5000));

        EXPECT_TRUE(inCheckUsb.rechecking);
        EXPECT_TRUE(inCheckUsb.idleShown);
        EXPECT_FALSE(window->session.Busy().Runs(BusyTask::Reconnecting));
        EXPECT_EQ(int(LogLines("[CS]").size()), successes + (c.reconnects ? 1 : 0));
        if (c.reconnects) {
            EXPECT_TRUE(responder.messages.isEmpty());
            EXPECT_EQ(window->ShownPage(), window->PageForModel(PagerModel::Torvek));
            EXPECT_EQ(window->StatusLine(), link + " connect / mode : TORVEK");
            EXPECT_TRUE(window->session.Channel().running());
        } else {
            EXPECT_EQ(responder.messages, QStringList{"USB has been disabled. \nPlease disconnect and reconnect the USB."});
            EXPECT_EQ(LogLines("[UD]").back(), "[UD]-[09:30:00]-[usb disabled]");
            EXPECT_EQ(window->session.LinkOpen(), 0);
            EXPECT_EQ(window->ShownPage(), window->Idle());
            EXPECT_EQ(window->StatusLine(), "");
        }
        // Closes the link so the next case starts without a running channel.
        window->session.Channel().close();
    }
}

// A removed programmer that comes back: the waits before looking for its port and before the
// "Checking usb drive" dialog, the dialog's bar, then the connection's own, in this order.
TEST_F(Connection, TheReconnectionWaitsAtItsPace) {
    const std::string link = folder.Path() + "/programmer";
    const std::string first = programmers.Add("\x01TORVEKV-10\x03\x04"s);
    ASSERT_EQ(symlink(first.c_str(), link.c_str()), 0);
    window->ConnectToPort(link);
    ASSERT_EQ(window->session.ConnectedModel(), PagerModel::Torvek);
    beforeCheckUsb = [&] {
        const std::string second = programmers.Add("\x01TORVEKV-10\x03\x04"s);
        unlink(link.c_str());
        ASSERT_EQ(symlink(second.c_str(), link.c_str()), 0);
    };
    std::vector<int> seen;
    // Records each wait's milliseconds and delivers any pending reply so the reconnection's
    // identify can succeed.
    waits.onWait = [this, &seen](int ms) {
        seen.push_back(ms);
        programmers.Deliver(TestState(window->session).replyText);
    };
    programmers.Unplug(first);
    ASSERT_TRUE(QTest::qWaitFor([this] { return responder.modalDialogs.contains(IdName(ids::kUsbRecheckDialog)); }, 5000));
    EXPECT_TRUE(window->session.Channel().running());

    // 2 + 101 + 30 + 50 = 183 waits in all, compared element by element in this order.
    std::vector<int> expected{300, 100};
    expected.insert(expected.end(), 101, 10);  // the dialog's bar, 0 to 100
    expected.insert(expected.end(), 30, 2);    // the connection: after the open
    expected.insert(expected.end(), 50, 5);    // and for the identify reply
    EXPECT_EQ(seen, expected);
    window->session.Channel().close();
}

// The programmer comes back and goes again while the reconnection check is still connecting: the
// running check finishes that removal too. A second check would delete the first under its feet.
TEST_F(Connection, ARemovalDuringTheReconnectionOpensNoSecondCheck) {
    const std::string link = folder.Path() + "/programmer";
    const std::string first = programmers.Add("\x01TORVEKV-10\x03\x04"s);
    ASSERT_EQ(symlink(first.c_str(), link.c_str()), 0);
    window->ConnectToPort(link);
    ASSERT_EQ(window->session.ConnectedModel(), PagerModel::Torvek);
    int checks = 0;
    beforeCheckUsb = [&] {
        // Only the first check repoints the link; a second call just counts, so checks shows
        // whether another check opened.
        if (++checks > 1) return;
        const std::string second = programmers.Add("\x01TORVEKV-10\x03\x04"s);
        unlink(link.c_str());
        ASSERT_EQ(symlink(second.c_str(), link.c_str()), 0);
        // A mutable lambda with its own unplugged flag removes the second programmer once, as soon
        // as the reconnection's channel runs, and waits for the removal notice inside that wait.
        waits.onWait = [this, second, unplugged = false](int) mutable {
            programmers.Deliver(TestState(window->session).replyText);
            if (unplugged || !window->session.Channel().running()) return;
            unplugged = true;
            programmers.Unplug(second);
            EXPECT_TRUE(QTest::qWaitFor([this] { return !window->session.Channel().watching(); }, 5000));
        };
    };
    programmers.Unplug(first);
    ASSERT_TRUE(QTest::qWaitFor([this] { return responder.modalDialogs.contains(IdName(ids::kUsbRecheckDialog)); }, 5000));
    // From here on, waits only deliver replies, so nothing is unplugged again.
    waits.onWait = [this](int) { programmers.Deliver(TestState(window->session).replyText); };

    // A count of one means the running check handled the second removal and no other recheck
    // dialog opened.
    EXPECT_EQ(checks, 1);
    EXPECT_FALSE(window->session.Busy().Runs(BusyTask::Reconnecting));
    EXPECT_FALSE(window->session.Channel().running());
    EXPECT_EQ(window->ShownPage(), window->Idle());
}

// The close box hides the port check dialog, but what it runs goes on inside its loop until done:
// its search, or its connection that failed and counts the bar up. Connection is enabled then; a
// press must neither delete the dialog under that loop nor start another.
TEST_F(Connection, ConnectionPressedWhileAClosedPortCheckStillRunsStartsNothing) {
    struct Case {
        const char* name;
        std::string reply;
        // Only the first dialog connects; any later dialog would say no.
        bool connect;  // the user connects once the search is done; the press comes after that
        // Frames the port is expected to receive: one for the search probe, plus one identify when
        // the user connects.
        int frames;
        int failures;
    };
    const std::vector<Case> cases = {
        {"while it searches", "\x01TORVEKV-10\x03\x04"s, false, 1, 0},
        {"while its connection fails", "\x01TORVEK\x03\x04"s, true, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string port = programmers.Add(c.reply);
        // Lists the port as a USB entry so the search examines it.
        WritePorts({{"USBSER000", port}});
        responder.modalDialogs.clear();
        const int failures = int(LogLines("[CF]").size());
        // A QPointer becomes null once the dialog is deleted, which the check at the end relies
        // on.
        QPointer<PortCheckDialog> first;
        bool connecting = false;
        responder.onModal = [&](QDialog& modal) {
            if (modal.objectName() != IdName(ids::kPortCheckDialog)) return int(QDialog::Rejected);
            auto& check = static_cast<PortCheckDialog&>(modal);
            if (!first) first = &check;
            return RunPortCheckAsUser(check, [&] {
                // connecting turns true only for the first dialog and only in the case that
                // connects.
                connecting = c.connect && &check == first.data();
                return connecting;
            });
        };
        bool closed = false;
        waits.onWait = [&](int) {
            programmers.Deliver(TestState(window->session).replyText);
            // Waits until the first dialog is visible, its connect decision matches the case and
            // Connection is enabled, then closes and presses once.
            if (closed || !first || !first->isVisible() || connecting != c.connect) return;
            if (!window->Control(ids::main::kConnection)->isEnabled()) return;
            closed = true;
            CloseThenPressConnection(first);
        };

        // The click runs the port check through the modal handler and returns only once everything
        // that click started is done.
        static_cast<QPushButton*>(window->Control(ids::main::kConnection))->click();

        ASSERT_TRUE(closed);
        EXPECT_EQ(responder.modalDialogs, QStringList{IdName(ids::kPortCheckDialog)});
        EXPECT_FALSE(LogLines("[PS]").isEmpty()) << "the search examined the port";
        EXPECT_EQ(programmers.FramesReceived(port), c.frames);  // no second search probed it
        EXPECT_EQ(int(LogLines("[CF]").size()), failures + c.failures);
        EXPECT_TRUE(first.isNull());  // gone once its run was over
        EXPECT_EQ(window->ShownPage(), window->Idle());
    }
}

// The close box hides the checking-USB dialog while the reconnection still counts down. The user
// cannot start a search and a connection of his own then: the reconnection connects once.
TEST_F(Connection, ClosingTheCheckingUsbDialogLetsTheReconnectionConnectOnce) {
    const std::string link = folder.Path() + "/programmer";
    // A MIRALDOS reply makes the reconnection open the select-type dialog, which the list of modal
    // dialogs expects afterwards.
    const std::string miraldos = "\x01MIRALDOSV-10\x03\x04"s;
    const std::string first = programmers.Add(miraldos);
    ASSERT_EQ(symlink(first.c_str(), link.c_str()), 0);
    WritePorts({{"USBSER000", link}});
    window->ConnectToPort(link);
    ASSERT_EQ(window->session.ConnectedModel(), PagerModel::Miraldos);
    responder.messages.clear();
    responder.modalDialogs.clear();

    std::string second;
    QPointer<UsbRecheckDialog> checking;
    // Kept so the select-type dialog is still answered by the fixture's handler.
    const auto answerSelectType = responder.onModal;
    responder.onModal = [&](QDialog& modal) {
        if (modal.objectName() == IdName(ids::kSelectTypeDialog)) return answerSelectType(modal);
        // A port check dialog opened by the press would connect as a user would; the expected
        // dialog list shows that none opens.
        if (modal.objectName() == IdName(ids::kPortCheckDialog)) return RunPortCheckAsUser(static_cast<PortCheckDialog&>(modal), [] { return true; });
        // Back on the same port while the checking-USB dialog counts down.
        second = programmers.Add(miraldos);
        unlink(link.c_str());
        EXPECT_EQ(symlink(second.c_str(), link.c_str()), 0);
        // Tracked so the wait handler can find the dialog while its countdown runs.
        checking = static_cast<UsbRecheckDialog*>(&modal);
        QTimer::singleShot(15000, &modal, &QDialog::reject);  // never hang a run
        return modal.exec();
    };
    bool closed = false;
    waits.onWait = [&](int) {
        programmers.Deliver(TestState(window->session).replyText);
        // Waits until the bar has moved past 0, so the close and the press land during the
        // countdown.
        if (closed || !checking || !checking->isVisible() || checking->Progress()->value() == 0) return;
        closed = true;
        CloseThenPressConnection(checking);
    };

    programmers.Unplug(first);
    ASSERT_TRUE(QTest::qWaitFor([this] { return responder.modalDialogs.contains(IdName(ids::kUsbRecheckDialog)); }, 5000));

    ASSERT_TRUE(closed);
    EXPECT_EQ(responder.modalDialogs, (QStringList{IdName(ids::kUsbRecheckDialog), IdName(ids::kSelectTypeDialog)}));
    // One frame on the new programmer shows the reconnection opened the port and identified once.
    EXPECT_EQ(programmers.FramesReceived(second), 1);  // one identify: the port is opened once
    EXPECT_EQ(window->session.ConnectedModel(), PagerModel::Miraldos);
    EXPECT_EQ(window->ShownPage(), window->PageForModel(PagerModel::Miraldos));
    EXPECT_TRUE(window->session.Channel().running());
    EXPECT_FALSE(window->session.Busy().Runs(BusyTask::Reconnecting));
    EXPECT_TRUE(responder.messages.isEmpty());
}

// The USBSER entries are expected to be kept in file order without duplicates, while the serial
// entry and the stale name are dropped; pressing twice gives the same list.
TEST_F(Connection, UsbSerialPortsCommandKeepsTheUsbEntries) {
    WritePorts({{"USBSER000", "ttyACM0"}, {"USBSER001", "ttyACM0"}, {"Serial0", "ttyS0"}, {"USBSER002", "ttyACM1"}});
    window->usbSerialPorts = {"ttyACM0", "ttyACM1", "stale"};
    for (int press = 0; press < 2; ++press) {
        static_cast<QPushButton*>(window->Control(ids::main::kUsbPorts))->click();
        EXPECT_EQ(window->usbSerialPorts, (std::vector<std::string>{"ttyACM0", "ttyACM1"})) << press;
    }
}

}  // namespace
