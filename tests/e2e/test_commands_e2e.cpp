// WRITE, READ, SAVE and LOAD against the programmer simulator over a real pty, in real time.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <unistd.h>
#include <utility>
#include <memory>

#include "ui/DialogLayout.h"
#include "device/PumpMessages.h"
#include "device/ReceiveQueue.h"
#include "ui/pages/PagerPage.h"
#include "support/MainWindowFixture.h"
#include "support/SimulatorProcess.h"

namespace {

class CommandsE2E : public MainWindowFixture {
protected:
    void SetUp() override {
        responder.onModal = [this](QDialog& modal) {
            if (modal.objectName() == IdName(ids::kSelectTypeDialog)) {  // the select-type dialog
                ControlById<QRadioButton>(&modal, selectPellwin ? ids::selectType::kPellwin : ids::selectType::kMiraldos)->click();
                ControlById<QPushButton>(&modal, ids::selectType::kSelect)->click();
                return modal.result();
            }
            return int(QDialog::Rejected);  // "Checking usb drive": the user gives up at once
        };
    }
    void TearDown() override {
        window.reset();
        sim.Stop();
    }

    // Starts the window and quenlark-sim; returns the simulator's port. Waits are real from here on.
    std::string StartWithSim(const QStringList& arguments) {
        Start();
        window->session.SetWaits({});
        sim.Start(arguments);
        return sim.Port();
    }

    // Starts quenlark-sim, connects to it in real time and returns the page shown.
    PagerPage* ConnectTo(const QStringList& arguments, const std::string& model) {
        const std::string port = StartWithSim(arguments);
        window->ConnectToPort(port);
        // The main window empties ResponseText half a second after a connection; a dealer's first
        // key press comes later than that.
        QTest::qWait(700);
        EXPECT_EQ(window->session.ConnectedModel(), ModelFromWord(model));
        EXPECT_EQ(window->session.LinkOpen(), 1);
        PagerPage* page = window->PageForModel(ModelFromWord(model));
        EXPECT_EQ(window->ShownPage(), page);
        return page;
    }

    int Count(const std::string& text) const {
        const std::string log = folder.TodaysLog();
        int count = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
        return count;
    }

    // The user-interface thread held up once for a moment (a slow repaint) after the flood has
    // begun, so that the ring overflows for certain.
    void StallOnceFlooded() {
        auto* stall = new QTimer(window.get());
        QObject::connect(stall, &QTimer::timeout, window.get(), [this, stall] {
            if (window->session.ReplyText().size() < 100) return;
            stall->stop();
            usleep(100000);
        });
        stall->start(5);
    }

    SimulatorProcess sim{folder.Path()};
    bool selectPellwin = false;
};

// A user slow to read: every box stays open until the test closes them. A box the program waits
// for dispatches events meanwhile, as a modal box does.
class SlowReader : public RecordingResponder {
public:
    QMessageBox::StandardButton Message(QWidget* parent, const QString& text, const QString& caption,
                                        QMessageBox::StandardButtons buttons) override {
        RecordingResponder::Message(parent, text, caption, buttons);
        Opened();
        // Deep enough to show boxes piling up, shallow enough never to exhaust the stack.
        if (open_ <= 3) (void)QTest::qWaitFor([this] { return closing_; }, 2000);
        --open_;
        return answer;
    }
    void Notice(QWidget*, const QString& text, std::function<void()> closed) override {
        messages << text;
        Opened();
        waiting_.push_back(std::move(closed));
    }
    void CloseAll() {
        closing_ = true;
        for (auto& closed : std::exchange(waiting_, {})) {
            --open_;
            if (closed) closed();
        }
    }
    int OpenNow() const { return open_; }
    int mostOpen = 0;

private:
    void Opened() { mostOpen = std::max(mostOpen, ++open_); }
    int open_ = 0;
    bool closing_ = false;
    std::vector<std::function<void()>> waiting_;
};

TEST_F(CommandsE2E, ABatchOfThreeTorvekPagersWithF2ThenReadOneBack) {
    PagerPage* page = ConnectTo({"--model", "TORVEK"}, "TORVEK");
    ASSERT_NE(page, nullptr);
    for (const char* next : {"2", "3", "4"}) {
        QTest::keyClick(window.get(), Qt::Key_F2);
        EXPECT_EQ(page->LogLine(), "Successfully Write");
        EXPECT_EQ(page->ReadSettings().pagerNumber, next);
    }
    EXPECT_EQ(Count("Successfully Write"), 3);
    page->StartPage();
    QTest::keyClick(window.get(), Qt::Key_F1);
    EXPECT_EQ(page->LogLine(), "Successfully read.");
    EXPECT_EQ(page->ReadSettings().pagerNumber, "3");
    EXPECT_TRUE(page->PageEnabled());
    EXPECT_EQ(window->session.Busy().Task(), BusyTask::Idle);
}

TEST_F(CommandsE2E, MiraldosOldAndCurrentFirmware) {
    for (const char* version : {"E-01", "V-10"}) {
        SCOPED_TRACE(version);
        PagerPage* page = ConnectTo({"--model", "MIRALDOS", "--version", version}, "MIRALDOS");
        ASSERT_NE(page, nullptr);
        ControlById<QLineEdit>(page, ids::page::kLocationNumber)->setText("HALL 7");
        page->OnWrite();
        EXPECT_EQ(page->LogLine(), "Successfully Write");
        EXPECT_EQ(window->StatusLine().substr(window->StatusLine().size() - 7), std::string(" [") + version + "]");
        page->OnRead();
        EXPECT_EQ(page->LogLine(), "Successfully read.");
        // The older programmer takes no location number, so none comes back.
        EXPECT_EQ(page->ReadSettings().locationNumber, std::string(version) == "E-01" ? "" : "HALL 7    ");
        TearDown();
        window.reset();
    }
}

TEST_F(CommandsE2E, PellwinThroughTheSelectTypeDialog) {
    selectPellwin = true;
    PagerPage* page = ConnectTo({"--model", "MIRALDOS", "--pager", "PELLWIN"}, "PELLWIN");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(window->session.PellwinViaSelection(), 1);
    page->SetPagerNumber("21");
    page->OnWrite();
    EXPECT_EQ(page->LogLine(), "Successfully Write");
    EXPECT_EQ(page->ReadSettings().pagerNumber, "22");
    page->OnRead();
    EXPECT_EQ(page->LogLine(), "Successfully read.");
    EXPECT_EQ(page->ReadSettings().pagerNumber, "21");
}

TEST_F(CommandsE2E, SaveThenLoadRestoresThePage) {
    PagerPage* page = ConnectTo({"--model", "MIRALDOS"}, "MIRALDOS");
    ASSERT_NE(page, nullptr);
    auto choose = [page](int id, const QString& text) {
        auto* list = ControlById<QComboBox>(page, id);
        list->setCurrentIndex(list->findText(text));
        emit list->activated(list->currentIndex());
    };
    choose(ids::page::kBaseId, "008");
    page->SetPagerNumber("5");
    choose(ids::page::kAlert, "Vibe Only");
    choose(ids::page::kAlertTime, "8 sec");
    responder.saveFileAnswer = QString::fromStdString(folder.Path() + "/batch.txt");
    QTest::keyClick(window.get(), Qt::Key_F3);
    EXPECT_EQ(page->LogLine(), "Successfully saved");
    EXPECT_EQ(folder.ReadFile("batch.txt"),
              "MIRALDOS\r\nC10089984\r\nC20080040\r\nC30080000\r\nC40089992\r\nC50089999\r\nC60089998\r\n"
              "C70708000\r\nB5\r\nF4575750\r\nS12345678\r\nM8\r\nAV__\r\nT008\r\nL0123456789\r\nV0\r\nI1\r\n"
              "Base:008\r\nAddress:5\r\n");
    const PagerSettings saved = page->ReadSettings();

    page->StartPage();
    responder.openFilesAnswer = {responder.saveFileAnswer};
    QTest::keyClick(window.get(), Qt::Key_F4);
    EXPECT_EQ(page->LogLine(), "Successfully Load");
    const PagerSettings loaded = page->ReadSettings();
    EXPECT_EQ(loaded.capcodes, saved.capcodes);
    EXPECT_EQ(loaded.baseId, "008");
    EXPECT_EQ(loaded.pagerNumber, "5");
    EXPECT_EQ(loaded.alert, "Vibe Only");
    EXPECT_EQ(loaded.alertTime, "8 sec");
}

TEST_F(CommandsE2E, AnUnplugDuringWriteEndsWithItsMessageAndAUsablePage) {
    // Frames: identify, model query, frame 1; the programmer is pulled before frame 2.
    PagerPage* page = ConnectTo({"--model", "TORVEK", "--unplug-after", "3"}, "TORVEK");
    ASSERT_NE(page, nullptr);
    const std::string pagerBefore = page->ReadSettings().pagerNumber;
    page->OnWrite();
    EXPECT_EQ(page->LogLine(), "Write failed - Failed to Receive successful message from 'TORVEK'");
    EXPECT_TRUE(page->PageEnabled());
    EXPECT_EQ(page->ReadSettings().pagerNumber, pagerBefore);
    EXPECT_EQ(window->session.Busy().Task(), BusyTask::Idle);
    EXPECT_EQ(window->session.LinkOpen(), 0);
    EXPECT_TRUE(responder.messages.contains("USB has been disabled. \nPlease disconnect and reconnect the USB."));
}

TEST_F(CommandsE2E, AFloodDuringTheConnectEndsAsAnUnknownReplyWithOneBuffFullBox) {
    SlowReader user;
    answers = &user;
    const std::string port = StartWithSim({"--model", "TORVEK", "--flood-after", "1"});
    StallOnceFlooded();
    window->ConnectToPort(port);
    EXPECT_EQ(user.OpenNow(), 1);  // the outcome came while the box was still up
    EXPECT_NE(folder.TodaysLog().find("ERROR : <!> " + port + " - Please confirm 'Port'"), std::string::npos);
    EXPECT_EQ(window->session.LinkOpen(), 0);
    EXPECT_FALSE(window->session.Channel().running());
    EXPECT_TRUE(user.messages.contains("buff full"));
    EXPECT_EQ(user.mostOpen, 1);
    user.CloseAll();
}

TEST_F(CommandsE2E, AFloodDuringWriteEndsWithItsMessageAndOneBuffFullBoxAtATime) {
    SlowReader user;
    answers = &user;
    // Frames: identify, model query; the flood follows the YES.
    PagerPage* page = ConnectTo({"--model", "TORVEK", "--flood-after", "2"}, "TORVEK");
    ASSERT_NE(page, nullptr);
    StallOnceFlooded();
    page->OnWrite();
    EXPECT_EQ(user.OpenNow(), 1);  // the outcome came while the box was still up
    EXPECT_EQ(page->LogLine(), "Write failed - Please confirm 'Zig'");
    EXPECT_TRUE(page->PageEnabled());
    EXPECT_TRUE(user.messages.contains("buff full"));
    EXPECT_EQ(user.mostOpen, 1);

    // Still flooded after the box is closed: one box again, and the text stays bounded.
    user.CloseAll();
    QTest::qWait(300);
    EXPECT_LE(window->session.ReplyText().size(), kResponseTextLimit);
    EXPECT_EQ(user.mostOpen, 1);
    user.CloseAll();
}

}  // namespace
