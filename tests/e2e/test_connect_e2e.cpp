// The port check dialog and the connect routine against the programmer simulator over a real pty,
// in real time.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <memory>
#include <vector>

#include "ui/DialogLayout.h"
#include "device/PumpMessages.h"
#include "session/SettingsStore.h"
#include "protocol/Frames.h"
#include "ui/PortCheckDialog.h"
#include "ui/PortDiscovery.h"
#include "ui/pages/PagerPage.h"
#include "support/MainWindowFixture.h"
#include "support/SimulatorProcess.h"

namespace {

// Plays the user in every modal dialog the window opens, through PlayUser, and keeps what it saw
// (dialog names in order, listed port rows, any connect failure text) for the tests to compare.
class ConnectE2E : public MainWindowFixture {
protected:
    // With the serial port lister returning nothing, the port list holds only simulators
    // registered in the program folder.
    void SetUp() override {
        // Only the simulators registered in the program folder; the machine's own ports stay out.
        around.SetSerialPortLister([] { return std::vector<DeviceMapEntry>{}; });
        // The stable name registered simulators get, which ExpectConnected compares against the
        // status line.
        link = folder.Path() + "/programmer";
        responder.onModal = [this](QDialog& modal) { return PlayUser(modal); };
    }
    void TearDown() override {
        window.reset();
        sims.clear();
    }

    // Starts quenlark-sim registered in Quenlark.ports; returns the port it prints.
    std::string StartSim(const QStringList& arguments, bool stableLink = true) {
        // Each simulator gets a distinct name by count: the first is quenlark-sim-1, the second
        // quenlark-sim-2.
        sims.push_back(std::make_unique<SimulatorProcess>(folder.Path(), "quenlark-sim-" + std::to_string(sims.size() + 1)));
        // With stableLink false an empty link is passed, so the port listed is the simulator's
        // own, as the diagnosis test expects.
        sims.back()->StartRegistered(arguments, stableLink ? link : std::string());
        return sims.back()->Port();
    }

    // The user's part in each modal dialog; waits are real from the port check dialog on.
    int PlayUser(QDialog& modal) {
        // Every modal is recorded by object name, so a test can check both which dialogs opened
        // and their order.
        modals << modal.objectName();
        // Ticks PELLWIN or MIRALDOS by selectPellwin, then clicks Select; the result returned is
        // whatever that click set.
        if (modal.objectName() == IdName(ids::kSelectTypeDialog)) {
            ControlById<QRadioButton>(&modal, selectPellwin ? ids::selectType::kPellwin : ids::selectType::kMiraldos)->click();
            ControlById<QPushButton>(&modal, ids::selectType::kSelect)->click();
            return modal.result();
        }
        // Notes whether the idle page shows during the recheck, runs the optional hook (which can
        // start a new simulator), then really runs the dialog so its own checking takes place.
        if (modal.objectName() == IdName(ids::kUsbRecheckDialog)) {
            idleDuringCheck = window->ShownPage() == window->Idle();
            if (onCheckUsb) onCheckUsb();
            return modal.exec();
        }
        // Any other dialog is dismissed at once.
        if (modal.objectName() != IdName(ids::kPortCheckDialog)) return QDialog::Rejected;
        window->session.SetWaits({});
        auto& dialog = static_cast<PortCheckDialog&>(modal);
        // Polls every 20 ms; parented to the dialog, so the timer goes away with it.
        auto* user = new QTimer(&dialog);
        QObject::connect(user, &QTimer::timeout, &dialog, [this, &dialog, user] {
            // The Connection button stays disabled while the search runs, so the user waits for it
            // like a person would.
            if (!dialog.ConnectionButton()->isEnabled()) return;  // still searching
            user->stop();
            const QTableWidget* list = dialog.PortList();
            for (int row = 0; row < list->rowCount(); ++row)
                listed << list->item(row, 2)->text() + "|" + list->item(row, 3)->text();
            const QList<QTableWidgetItem*> found = list->findItems(QString::fromStdString(connectTo), Qt::MatchExactly);
            // An empty connectTo means only look at the list: the dialog is rejected without
            // connecting.
            if (connectTo.empty() || found.isEmpty()) {
                dialog.reject();
                return;
            }
            // Ticks the first matching row and clicks Connection.
            dialog.SetRowTicked(found.first()->row(), true);
            dialog.ConnectionButton()->click();
            // A dialog still shown after the click means the connect did not go through; its first
            // message line, or an empty string, becomes the failure.
            if (dialog.isVisible()) {
                failure = dialog.MessageLine()->count() ? dialog.MessageLine()->item(0)->text() : QString();
                dialog.reject();
            }
        });
        user->start(20);
        QTimer::singleShot(15000, &dialog, &QDialog::reject);  // never hang a run
        return dialog.exec();
    }

    // A connect is checked five ways: no failure text, the session's model, the shown page, the
    // status line such as "<link> connect / mode : TORVEK", and the success entry in today's log.
    void ExpectConnected(const std::string& model) {
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        EXPECT_EQ(window->session.ConnectedModel(), ModelFromWord(model));
        EXPECT_EQ(window->ShownPage(), window->PageForModel(ModelFromWord(model)));
        EXPECT_EQ(window->StatusLine(), link + " connect / mode : " + model);
        EXPECT_NE(folder.TodaysLog().find("[connection success]--" + model), std::string::npos);
    }

    // The connect count stored in Quenlark.ini.
    int Count() const { return ParseSettingsFile(folder.ReadFile("Quenlark.ini")).connectCount; }
    // The Ver key from the per-user INI store.
    std::string StoredVer() const {
        return QSettings(QString::fromStdString(UserStorePath()), QSettings::IniFormat).value("Ver").toString().toStdString();
    }

    std::string link;
    std::string connectTo;  // the port to tick; empty: only look at the list
    bool selectPellwin = false;
    std::function<void()> onCheckUsb;
    bool idleDuringCheck = false;
    QStringList modals, listed;
    QString failure;
    std::vector<std::unique_ptr<SimulatorProcess>> sims;
};

// Runs the same test once for each model name given to INSTANTIATE_TEST_SUITE_P.
class ConnectEachModel : public ConnectE2E, public ::testing::WithParamInterface<const char*> {};

TEST_P(ConnectEachModel, StartFindsTheProgrammerAndOpensItsPage) {
    const std::string model = GetParam();
    connectTo = StartSim({"--model", model.c_str()});
    WriteSettings("QUENLARK-SETUP ver1.0 1\n", "ver1.0");
    Start();  // the driver check passes: the port check dialog opens, searches, and we connect
    EXPECT_EQ(modals, QStringList{IdName(ids::kPortCheckDialog)});
    EXPECT_EQ(listed, QStringList{QString::fromStdString(model + "|" + link)});
    ExpectConnected(model);
    EXPECT_EQ(Count(), 2);
}

INSTANTIATE_TEST_SUITE_P(Models, ConnectEachModel, ::testing::Values("TORVEK", "ZUNOVEX", "PELLWIN"));

TEST_F(ConnectE2E, MiraldosProgrammerWithPellwinChosenOpensThePellwinPage) {
    connectTo = StartSim({"--model", "MIRALDOS"});
    WriteSettings("QUENLARK-SETUP ver1.0 0\n", "");
    responder.answer = QMessageBox::Cancel;  // "You need a driver update." declined
    Start();
    // Set after Start, so it only matters for the select-type dialog reached through OnConnection.
    selectPellwin = true;
    window->OnConnection();
    EXPECT_EQ(modals, (QStringList{IdName(ids::kPortCheckDialog), IdName(ids::kSelectTypeDialog)}));
    // The MIRALDOS programmer's row reads Quenlark rather than a model; PELLWIN comes only from
    // the select-type dialog.
    EXPECT_EQ(listed, QStringList{QString::fromStdString("Quenlark|" + link)});
    ExpectConnected("PELLWIN");
    EXPECT_EQ(window->session.PellwinViaSelection(), 1);
    EXPECT_EQ(Count(), 1);
    // Ver was written empty, so ver1.0 here is what the run stored.
    EXPECT_EQ(StoredVer(), "ver1.0");
}

TEST_F(ConnectE2E, SilentUsbProgrammerAndGarbageAreDiagnosed) {
    // Neither simulator takes the stable link, and connectTo stays empty, so the dialog is only
    // read and rejected and the window stays idle.
    const std::string silent = StartSim({"--model", "TORVEK", "--silent", "--device-name", "USBSER901"}, false);
    const std::string garbage = StartSim({"--model", "QUENLARK", "--device-name", "Serial7"}, false);
    WriteSettings("QUENLARK-SETUP ver1.0 1\n", "ver1.0");
    Start();
    EXPECT_EQ(listed, (QStringList{QString::fromStdString("Please disconnect and reconnect the USB.|" + silent),
                                   QString::fromStdString("Data Error.|" + garbage)}));
    EXPECT_EQ(window->ShownPage(), window->Idle());
    EXPECT_EQ(Count(), 1);
}

TEST_F(ConnectE2E, UnpluggedProgrammerIsReconnectedThenReportedGone) {
    // Frames: the search's identify, the connect's identify, then ours, after which it is pulled out.
    connectTo = StartSim({"--model", "TORVEK", "--unplug-after", "3"});
    WriteSettings("QUENLARK-SETUP ver1.0 1\n", "ver1.0");
    Start();
    ExpectConnected("TORVEK");

    // It comes back on the same port while the checking-USB dialog runs; that one leaves after two frames.
    onCheckUsb = [this] { StartSim({"--model", "TORVEK", "--unplug-after", "2"}); };
    modals.clear();
    // This identify is the simulator's third frame, after which it unplugs, which should bring up
    // the USB recheck dialog.
    window->session.Channel().write(Frame(kIdentifyBody));
    ASSERT_TRUE(QTest::qWaitFor([this] { return modals.contains(IdName(ids::kUsbRecheckDialog)); }, 10000));
    EXPECT_TRUE(idleDuringCheck);
    ExpectConnected("TORVEK");
    EXPECT_TRUE(responder.messages.isEmpty());
    EXPECT_EQ(Count(), 3);

    // Gone for good: the message box.
    onCheckUsb = nullptr;
    modals.clear();
    // The replacement simulator leaves after two frames, so this write ends it with no hook to
    // bring another back.
    window->session.Channel().write(Frame(kIdentifyBody));
    ASSERT_TRUE(QTest::qWaitFor([this] { return modals.contains(IdName(ids::kUsbRecheckDialog)); }, 10000));
    // Only now does a message box appear; the reconnect above raised none.
    EXPECT_EQ(responder.messages, QStringList{"USB has been disabled. \nPlease disconnect and reconnect the USB."});
    EXPECT_EQ(window->ShownPage(), window->Idle());
    EXPECT_EQ(window->session.LinkOpen(), 0);
    EXPECT_NE(folder.TodaysLog().find("[usb disabled]"), std::string::npos);
}

}  // namespace
