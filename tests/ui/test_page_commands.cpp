// WRITE, READ, SAVE and LOAD on the real pages, offscreen, against a programmer in a cradle on a
// pty that this test owns. Replies go through the real serial channel and receive handler; the
// waits run on the virtual clock, so a command costs no real time.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "ui/DialogLayout.h"
#include "ui/pages/PagerPage.h"
#include "protocol/ReadReply.h"
#include "protocol/SettingsTextFile.h"
#include "protocol/WriteFrames.h"
#include "support/HiddenDialogs.h"
#include "support/MainWindowFixture.h"
// The simulator's answers: the test plays the cradle on the virtual clock with the same replies the
// simulator program gives.
#include "sim/ProgrammerSim.h"
#include "support/SessionStateForTests.h"

namespace {

// How the programmer misbehaves. Faults of its answers come from SimOptions; these are the
// transport's.
enum class Fault {
    None,
    Silent,        // never answers
    Garbage,       // bytes without any framing
    NoSoh,         // replies lack their SOH
    Nul,           // a NUL byte inside every reply
    Split,         // every reply in two pieces, the second one wait step later
    WrongModel,    // a pager of another model
    SuccessExtra,  // "SUCCESS" plus one character
    WordOnly,      // READ answered with the model word alone
    NoWord,        // READ answered with its fields alone, no model word in front
    NoSohNoWord,   // READ answered with its fields alone and without its SOH
    ReadShort,     // READ reply cut after 40 bytes
    ReadLong,      // READ reply with 3000 bytes more
    Unplug,        // pulled out when the write frame 2 or the read frame arrives
};

const char* FaultName(Fault fault) {
    static const char* names[] = {"None",         "Silent",   "Garbage",   "NoSoh",    "Nul",      "Split",
                                  "WrongModel",   "SuccessExtra", "WordOnly", "NoWord",    "NoSohNoWord", "ReadShort",
                                  "ReadLong",     "Unplug"};
    return names[static_cast<int>(fault)];
}

// A programmer with a pager in its cradle, on the far side of a pty.
class Cradle {
public:
    Cradle(SimOptions options, Fault fault) : sim_(std::move(options)), fault_(fault) {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) port_ = ptsname(master_);
    }
    ~Cradle() { Unplug(); }

    const std::string& Port() const { return port_; }
    const std::vector<std::string>& Bodies() const { return bodies_; }
    const ProgrammerSim& Sim() const { return sim_; }
    // From now on READ is answered with this body instead of what the pager holds.
    void SetReadReply(std::string body) { readReply_ = std::move(body); }

    // One wait step: answer what arrived since the last one.
    void Serve(MainWindow& window) {
        if (serving_ || master_ < 0) return;
        serving_ = true;
        if (!secondHalf_.empty()) Send(window, std::exchange(secondHalf_, {}));
        char buffer[512];
        for (ssize_t n; master_ >= 0 && (n = ::read(master_, buffer, sizeof buffer)) > 0;)
            received_.append(buffer, std::size_t(n));
        while (master_ >= 0) {
            const std::optional<std::string> body = NextFrameBody(received_);
            if (!body) break;
            bodies_.push_back(*body);
            Answer(window, *body);
        }
        serving_ = false;
    }

    void Unplug() {
        if (master_ >= 0) ::close(master_);
        master_ = -1;
    }

private:
    void Answer(MainWindow& window, const std::string& body) {
        if (fault_ == Fault::Unplug && (body.starts_with("C7") || body == "READ")) {
            Unplug();
            // The channel notices the hang-up; the main window handles the removal inside the wait.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !window.session.LinkOpen(); }, 5000)) << "the removal was not noticed";
            return;
        }
        std::optional<std::string> reply = sim_.Answer(body);
        if (!reply || fault_ == Fault::Silent) return;
        const bool read = body == "READ";
        const std::string_view word = TraitsOf(sim_.options().pager).word;
        if (read && readReply_) reply = readReply_;
        if (read && fault_ == Fault::WordOnly) reply = std::string(word);
        if (read && (fault_ == Fault::NoWord || fault_ == Fault::NoSohNoWord)) reply->erase(0, word.size());
        std::string wire = sim_.Wire(*reply);
        if (read && fault_ == Fault::NoSohNoWord) wire.erase(0, 1);
        if (fault_ == Fault::Garbage) wire = "#?x\x7f garbage ~~";
        if (fault_ == Fault::ReadShort && body == "READ") wire.resize(40);
        if (fault_ == Fault::ReadLong && body == "READ") wire.insert(wire.size() - 2, std::string(3000, '7'));
        if (fault_ == Fault::Split) {
            secondHalf_ = wire.substr(wire.size() / 2);
            wire.resize(wire.size() / 2);
        }
        Send(window, wire);
    }

    // Writes to the port and waits until the receive handler has taken it (NUL bytes are dropped).
    void Send(MainWindow& window, const std::string& wire) {
        const std::size_t expected = window.session.ReplyText().size() + wire.size() - std::count(wire.begin(), wire.end(), '\0');
        for (std::size_t done = 0; done < wire.size();) {
            const ssize_t n = ::write(master_, wire.data() + done, wire.size() - done);
            if (n > 0) done += std::size_t(n);
            else if (errno != EAGAIN && errno != EINTR) return;
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.session.ReplyText().size() >= expected; }, 5000)) << "reply not received";
    }

    ProgrammerSim sim_;
    Fault fault_;
    int master_ = -1;
    std::string port_;
    std::string received_;
    std::string secondHalf_;
    std::vector<std::string> bodies_;
    std::optional<std::string> readReply_;
    bool serving_ = false;
};

const char* kModels[] = {"MIRALDOS", "TORVEK", "PELLWIN", "ZUNOVEX"};

class PageCommands : public MainWindowFixture {
protected:
    // The page of `model`, connected to a cradle with a pager of the same model.
    void Connect(const std::string& model, Fault fault = Fault::None, SimOptions options = {}) {
        if (!window) Start();
        options.programmerWord = options.programmerWord == "TORVEK" && model != "TORVEK" ? model : options.programmerWord;
        options.pager = *ModelFromWord(model);
        if (fault == Fault::NoSoh) options.noSoh = true;
        if (fault == Fault::Nul) options.nul = true;
        if (fault == Fault::SuccessExtra) options.successExtra = true;
        if (fault == Fault::WrongModel) options.wrongModel = model == "MIRALDOS" ? "TORVEK" : "MIRALDOS";
        cradle = std::make_unique<Cradle>(options, fault);
        ASSERT_FALSE(cradle->Port().empty());
        ASSERT_TRUE(window->session.Channel().open(cradle->Port(), 9600, 8, 2, 0));
        TestState(window->session).watchedPort = window->session.Channel().devicePath();
        TestState(window->session).connectedModel = options.pager;
        TestState(window->session).connectedPort = cradle->Port();
        TestState(window->session).linkOpen = true;
        window->ShowPageOf(options.pager);
        page = window->PageForModel(options.pager);
        ASSERT_NE(page, nullptr);
        waits.onWait = [this](int) { cradle->Serve(*window); };
    }

    void TearDown() override {
        waits.onWait = nullptr;
        if (window) window->session.Channel().close();
    }

    template <class Control = QWidget>
    Control* Get(int id) const {
        return ControlById<Control>(page, id);
    }
    void Choose(int listId, const QString& text) {
        auto* list = Get<QComboBox>(listId);
        const int index = list->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        list->setCurrentIndex(index);
        emit list->activated(index);
    }
    int Count(const std::string& text) const {
        const std::string log = folder.TodaysLog();
        int count = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
        return count;
    }
    // The page after a command, whatever its outcome: usable again and nothing held.
    void ExpectReleased() const {
        EXPECT_TRUE(page->PageEnabled());
        EXPECT_EQ(window->session.Busy().Task(), BusyTask::Idle);
        EXPECT_EQ(Get<QProgressBar>(ids::page::kProgress)->value(), 100);
    }

    std::unique_ptr<Cradle> cradle;
    PagerPage* page = nullptr;
};

// ---- one table of broken programmers, crossed with the commands and the four pages ----

enum class Command { Write, Read };

struct BadReplyRow {
    Command command;
    Fault fault;
    const char* miraldos;  // the LOG line of the MIRALDOS page
    const char* others;    // of the other pages; %1 is the page's model word
    bool readFills = false;  // READ: the fields validate, so the page shows the pager whatever the outcome
};

const BadReplyRow kBadReplies[] = {
    {Command::Write, Fault::None, "Successfully Write", "Successfully Write"},
    {Command::Write, Fault::Silent, "Fail - Data error", "Write failed - Please confirm 'Zig'"},
    {Command::Write, Fault::Garbage, "Fail - Data error", "Write failed - Please confirm 'Zig'"},
    // WRITE strips whatever framing there is and never asks for the SOH.
    {Command::Write, Fault::NoSoh, "Successfully Write", "Successfully Write"},
    {Command::Write, Fault::Nul, "Successfully Write", "Successfully Write"},
    {Command::Write, Fault::Split, "Successfully Write", "Successfully Write"},
    {Command::Write, Fault::WrongModel, "Fail - Data error", "Write failed - Please confirm 'Zig'"},
    {Command::Write, Fault::SuccessExtra, "Fail - Failed to Receive successful message from 'MIRALDOS'",
     "Write failed - Failed to Receive successful message from '%1'"},
    {Command::Write, Fault::Unplug, "Fail - Failed to Receive successful message from 'MIRALDOS'",
     "Write failed - Failed to Receive successful message from '%1'"},
    {Command::Read, Fault::None, "Successfully read.", "Successfully read.", true},
    {Command::Read, Fault::Silent, "Please confirm 'Zig'", "Please confirm 'Zig'"},
    {Command::Read, Fault::Garbage, "Please confirm 'Zig'", "Please confirm 'Zig'"},
    {Command::Read, Fault::NoSoh, "Please confirm 'Zig'", "Please confirm 'Zig'"},
    {Command::Read, Fault::Nul, "Successfully read.", "Successfully read.", true},
    {Command::Read, Fault::Split, "Successfully read.", "Successfully read.", true},
    {Command::Read, Fault::WrongModel, "Not a MIRALDOS", "Not a %1"},
    // The parser runs before the outcome is reported: fields that validate fill the page.
    {Command::Read, Fault::NoWord, "Not a MIRALDOS", "Not a %1", true},
    {Command::Read, Fault::NoSohNoWord, "Please confirm 'Zig'", "Please confirm 'Zig'", true},
    {Command::Read, Fault::WordOnly, "Read failed - Data is empty", "Read failed - Data is empty"},
    {Command::Read, Fault::ReadShort, "Read failed - Data error", "Read failed - Data error"},
    {Command::Read, Fault::ReadLong, "Successfully read.", "Successfully read.", true},
    {Command::Read, Fault::Unplug, "Please confirm 'Zig'", "Please confirm 'Zig'"},
};

class BadReplies : public PageCommands,
                   public ::testing::WithParamInterface<std::tuple<BadReplyRow, const char*>> {};

TEST_P(BadReplies, EndWithTheirMessageAndAUsablePage) {
    const auto& [row, model] = GetParam();
    Connect(model, row.fault);
    Get<QLineEdit>(ids::page::kFrequency)->setText("4400000");  // not the pager's frequency
    const PagerSettings before = page->ReadSettings();
    if (row.command == Command::Write)
        page->OnWrite();
    else
        page->OnRead();

    const QString expected = std::string(model) == "MIRALDOS" ? QString(row.miraldos) : QString(row.others).replace("%1", model);
    EXPECT_EQ(page->LogLine(), expected);
    ExpectReleased();
    const bool succeeded = expected.startsWith("Successfully");
    const PagerSettings after = page->ReadSettings();
    if (row.command == Command::Read && row.readFills) {
        const WireFields& pager = cradle->Sim().stored();
        EXPECT_EQ(after.capcodes[0], pager.capcodes[0]);
        EXPECT_EQ(after.frequency, pager.frequency);
        EXPECT_EQ(after.alert, "Vibe / Flash / Beep");  // the pager's "VBL"
    } else if (row.command == Command::Read) {
        // A reply that is refused changes nothing on the page.
        EXPECT_EQ(after.capcodes, before.capcodes);
        EXPECT_EQ(after.pagerNumber, before.pagerNumber);
        EXPECT_EQ(after.frequency, before.frequency);
        EXPECT_EQ(after.alert, before.alert);
    }
    if (row.command == Command::Write && !succeeded) {
        EXPECT_EQ(page->ReadSettings().pagerNumber, before.pagerNumber);
    }
    if (row.fault == Fault::Unplug) {
        EXPECT_EQ(window->session.LinkOpen(), 0);
        EXPECT_TRUE(responder.messages.contains("USB has been disabled. \nPlease disconnect and reconnect the USB."));
    }
}

INSTANTIATE_TEST_SUITE_P(AllPages, BadReplies, ::testing::Combine(::testing::ValuesIn(kBadReplies), ::testing::ValuesIn(kModels)),
                         [](const auto& info) {
                             const BadReplyRow& row = std::get<0>(info.param);
                             return std::string(row.command == Command::Write ? "Write" : "Read") +
                                    FaultName(row.fault) + std::get<1>(info.param);
                         });

// ---- WRITE ----

struct FirmwareCase {
    const char* version;
    std::size_t frame2Length;  // body bytes
};

TEST_F(PageCommands, MiraldosChoosesTheFrame2LayoutByTheVersionCode) {
    for (const FirmwareCase& c : {FirmwareCase{"V-00", 38}, FirmwareCase{"E-00", 38}, FirmwareCase{"E-01", 38},
                                  FirmwareCase{"V-10", 51}, FirmwareCase{"E-02", 51}}) {
        SCOPED_TRACE(c.version);
        SimOptions options;
        options.programmerWord = "MIRALDOS";
        options.version = c.version;
        if (cradle) window->session.Channel().close();
        Connect("MIRALDOS", Fault::None, options);
        page->OnWrite();
        EXPECT_EQ(page->LogLine(), "Successfully Write");
        ASSERT_EQ(cradle->Bodies().size(), 4u);
        EXPECT_EQ(cradle->Bodies()[0], "PORT?");
        EXPECT_EQ(cradle->Bodies()[1], "MIRALDOS?");
        EXPECT_TRUE(cradle->Bodies()[2].starts_with("C1"));
        EXPECT_EQ(cradle->Bodies()[3].size(), c.frame2Length);
        EXPECT_EQ(window->session.VersionCode(), c.version);
        EXPECT_EQ(window->StatusLine(), cradle->Port() + " connect / mode : MIRALDOS [" + c.version + "]");
    }
}

struct NextPagerCase {
    const char* model;
    const char* baseId;
    const char* multiple;
    const char* pagerBefore;
    const char* pagerAfter;
    const char* writeCounterAfter;  // MIRALDOS only
};

TEST_F(PageCommands, WriteMovesOnToTheNextPager) {
    const NextPagerCase cases[] = {
        {"MIRALDOS", "008", "+8", "5", "6", "0002"},
        // The derivation's ceiling takes the plus one back: 1249 is the last "+8" pager of Base 008.
        {"MIRALDOS", "008", "+8", "1249", "1249", "0002"},
        {"MIRALDOS", "000", "+8", "1300", "1301", "0002"},
        {"TORVEK", "008", "+8", "12", "13", nullptr},
        {"PELLWIN", "017", "+8", "3", "4", nullptr},
        // The last "+1" pager stays where it is.
        {"PELLWIN", "017", "+1", "9999", "9999", nullptr},
        {"ZUNOVEX", "200", "+1", "42", "43", nullptr},
    };
    for (const NextPagerCase& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.pagerBefore);
        if (cradle) window->session.Channel().close();
        Connect(c.model);
        page->StartPage();
        Choose(ids::page::kMultiple, c.multiple);
        Choose(ids::page::kBaseId, c.baseId);
        page->SetPagerNumber(c.pagerBefore);
        ASSERT_EQ(page->ReadSettings().pagerNumber, c.pagerBefore);
        const std::string capcode2 = page->ReadSettings().capcodes[1];
        page->OnWrite();
        EXPECT_EQ(page->LogLine(), "Successfully Write");
        EXPECT_EQ(cradle->Sim().stored().capcodes[1], capcode2);
        const PagerSettings next = page->ReadSettings();
        EXPECT_EQ(next.pagerNumber, c.pagerAfter);
        EXPECT_EQ(next.baseId, c.baseId);
        if (c.writeCounterAfter) {
            EXPECT_EQ(next.writeCounter, c.writeCounterAfter);
        }
    }
    EXPECT_EQ(Count("Successfully Write"), int(std::size(cases)));
}

TEST_F(PageCommands, TheDealerLevelSendsNeitherSerialNorLocationNumber) {
    window.reset();
    Start();
    window->session.SetAccessLevel(AccessLevel::Dealer);
    Connect("TORVEK");
    page->StartPage();
    page->OnWrite();
    ASSERT_EQ(page->LogLine(), "Successfully Write");
    EXPECT_EQ(cradle->Sim().stored().serialNumber, "((((((((");
    EXPECT_EQ(cradle->Sim().stored().location, "((((((((((");
}

// The level as a technician sets it: in the option dialog, on the pages as they are.
TEST_F(PageCommands, TheLevelChosenInTheOptionDialogRulesSerialAndLocationNumberOnEveryPage) {
    for (const char* model : kModels) {
        SCOPED_TRACE(model);
        if (cradle) window->session.Channel().close();
        Connect(model);
        auto* serial = Get<QLineEdit>(ids::page::kSerialNumber);
        auto* location = Get<QLineEdit>(ids::page::kLocationNumber);
        const std::string file = folder.Path() + "/" + model + ".txt";
        responder.saveFileAnswer = QString::fromStdString(file);
        page->OnSave();
        ASSERT_EQ(page->LogLine(), "Successfully saved");
        ASSERT_FALSE(serial->text().isEmpty());

        UseOptionDialog(*window, responder, "rul", {ids::option::kDealer}, Leave::Close);
        ASSERT_EQ(window->session.Access(), AccessLevel::Dealer);
        EXPECT_FALSE(serial->isEnabled());
        EXPECT_FALSE(location->isEnabled());

        page->OnWrite();
        ASSERT_EQ(page->LogLine(), "Successfully Write");
        EXPECT_EQ(cradle->Sim().stored().serialNumber, "((((((((");
        EXPECT_EQ(cradle->Sim().stored().location, "((((((((((");
        // The page came back from the exchange without the two fields.
        EXPECT_FALSE(serial->isEnabled());
        EXPECT_FALSE(location->isEnabled());

        page->OnRead();
        ASSERT_EQ(page->LogLine(), "Successfully read.");
        EXPECT_EQ(serial->text(), "");
        EXPECT_EQ(location->text(), "");
        EXPECT_FALSE(serial->isEnabled());

        responder.openFilesAnswer = {QString::fromStdString(file)};
        page->OnLoad();
        ASSERT_EQ(page->LogLine(), "Successfully Load");
        EXPECT_EQ(serial->text(), "");
        EXPECT_EQ(location->text(), "");

        UseOptionDialog(*window, responder, "rul", {ids::option::kMaster}, Leave::Close);
        EXPECT_TRUE(serial->isEnabled());
        EXPECT_TRUE(location->isEnabled());
        page->OnLoad();
        ASSERT_EQ(page->LogLine(), "Successfully Load");
        EXPECT_FALSE(serial->text().isEmpty());
        page->OnWrite();
        ASSERT_EQ(page->LogLine(), "Successfully Write");
        EXPECT_EQ(cradle->Sim().stored().serialNumber, serial->text().toStdString());
        EXPECT_TRUE(serial->isEnabled());
    }
}

// With the echo turned on in the option dialog, READ shows the reply and each field cut from it,
// the frame's control bytes as escapes; the page is filled from the bytes themselves.
TEST_F(PageCommands, TheEchoChosenInTheOptionDialogShowsReadsDataReadably) {
    Connect("TORVEK");
    UseOptionDialog(*window, responder, "zarf", {ids::option::kEchoOn}, Leave::Close);
    ASSERT_TRUE(window->session.EchoReceived());
    responder.messages.clear();
    page->OnRead();
    ASSERT_EQ(page->LogLine(), "Successfully read.");
    ASSERT_GE(responder.messages.size(), 3);
    for (const QString& shown : responder.messages)
        for (QChar c : shown) EXPECT_TRUE(c.isPrint()) << shown.toStdString();
    // The chunks came framed: their SOH is shown as an escape.
    EXPECT_TRUE(responder.messages.join("").contains("\\x01")) << responder.messages.join("|").toStdString();
    EXPECT_EQ(page->ReadSettings().capcodes[0], cradle->Sim().stored().capcodes[0]);
}

TEST_F(PageCommands, AFailedCheckSendsNoSettings) {
    Connect("MIRALDOS");
    Get<QLineEdit>(ids::page::kPagerNumber)->clear();
    page->OnWrite();
    EXPECT_EQ(page->LogLine(), "Enter contents 'Pager Number'.");
    // The MIRALDOS page has asked for the version before its checks; nothing else went out.
    EXPECT_EQ(cradle->Bodies(), std::vector<std::string>{"PORT?"});
    EXPECT_EQ(Count("write satart"), 1);
    ExpectReleased();
}

TEST_F(PageCommands, AListWithoutEntrySendsNothing) {
    Connect("TORVEK");
    Get<QComboBox>(ids::page::kAlert)->setCurrentIndex(-1);  // as a READ of an unknown alert code leaves it
    page->OnWrite();
    EXPECT_EQ(page->LogLine(), "Please select 'Alert'.");
    EXPECT_TRUE(cradle->Bodies().empty());
    ExpectReleased();
}

TEST_F(PageCommands, TorvekWithTheLinkClosedSendsNothing) {
    Connect("TORVEK");
    window->session.LoseLink();
    page->OnWrite();
    EXPECT_EQ(page->LogLine(), "Write failed - Please confirm 'Zig'");
    EXPECT_TRUE(cradle->Bodies().empty());
    EXPECT_EQ(Count("Fail - Please confirm 'Zig'"), 1);
    ExpectReleased();
}

// ---- READ ----

TEST_F(PageCommands, ReadShowsWhatTheWriteStored) {
    Connect("TORVEK");
    page->SetPagerNumber("7");
    Choose(ids::page::kAlert, "Flash / Beep");
    Get<QLineEdit>(ids::page::kSerialNumber)->setText("87654321");
    page->OnWrite();
    ASSERT_EQ(page->LogLine(), "Successfully Write");
    page->StartPage();
    ASSERT_NE(page->ReadSettings().alert, "Flash / Beep");
    page->OnRead();
    EXPECT_EQ(page->LogLine(), "Successfully read.");
    const PagerSettings read = page->ReadSettings();
    EXPECT_EQ(read.alert, "Flash / Beep");
    EXPECT_EQ(read.serialNumber, "87654321");
    EXPECT_EQ(read.pagerNumber, "7");
    EXPECT_EQ(read.capcodes[1], cradle->Sim().stored().capcodes[1]);
    // The TORVEK parser logs its success too.
    EXPECT_EQ(Count("Successfully read."), 2);
    ExpectReleased();
}

struct ModeByReadCase {
    const char* shown;   // the page's Mode before READ
    const char* stored;  // the Mode of the pager in the cradle
    bool boxEnabled;
    bool multipleEnabled;
};

TEST_F(PageCommands, TorvekReadLeavesThePageEnabledAsTheModeItReads) {
    const ModeByReadCase cases[] = {
        // VANTO-SERV locked the CAPCODE box; the HME read back lets it be used again.
        {"VANTO-SERV", "HME", true, true},
        // The mode routine leaves the box as the page had it; VANTO-SERV keeps Multiple locked.
        {"HME", "VANTO-SERV", true, false},
    };
    for (const ModeByReadCase& c : cases) {
        SCOPED_TRACE(std::string(c.shown) + " -> " + c.stored);
        if (cradle) window->session.Channel().close();
        Connect("TORVEK");
        page->StartPage();
        Choose(ids::page::kMode, c.stored);
        page->OnWrite();
        ASSERT_EQ(page->LogLine(), "Successfully Write");
        Choose(ids::page::kMode, c.shown);
        ASSERT_EQ(Get<QCheckBox>(ids::page::kCapcodeBox)->isEnabled(), std::string(c.shown) != "VANTO-SERV");

        page->OnRead();
        ASSERT_EQ(page->LogLine(), "Successfully read.");
        const PagerSettings read = page->ReadSettings();
        EXPECT_EQ(read.systemMode, c.stored);
        EXPECT_EQ(read.capcodes, cradle->Sim().stored().capcodes);
        EXPECT_EQ(Get<QCheckBox>(ids::page::kCapcodeBox)->isEnabled(), c.boxEnabled);
        EXPECT_FALSE(Get<QCheckBox>(ids::page::kCapcodeBox)->isChecked());
        EXPECT_EQ(Get<QComboBox>(ids::page::kMultiple)->isEnabled(), c.multipleEnabled);
        // Box unchecked: the capcodes are derived, so Base ID and Pager Number are the side to edit.
        EXPECT_TRUE(Get<QComboBox>(ids::page::kBaseId)->isEnabled());
        EXPECT_TRUE(Get<QLineEdit>(ids::page::kPagerNumber)->isEnabled());
        for (int id : {ids::page::kCapcode1, ids::page::kCapcode2, ids::page::kCapcode3, ids::page::kCapcode4, ids::page::kCapcode5, ids::page::kCapcode6, ids::page::kCapcode7}) EXPECT_FALSE(Get<QLineEdit>(id)->isEnabled()) << id;
        ExpectReleased();
    }
}

TEST_F(PageCommands, WrongModelOnMiraldosResetsTheWriteCounter) {
    Connect("MIRALDOS", Fault::WrongModel);
    Get<QComboBox>(ids::page::kWriteCounter)->setCurrentIndex(41);
    page->OnRead();
    EXPECT_EQ(page->LogLine(), "Not a MIRALDOS");
    EXPECT_EQ(page->ReadSettings().writeCounter, "0001");
}

// ---- texts from the pager and from files are bytes ----

// The byte values 0x80 .. 0xFF, `width` to a text; the last text is filled up with '9'.
std::vector<std::string> HighBytes(std::size_t width) {
    std::vector<std::string> texts;
    for (int value = 0x80; value <= 0xFF;) {
        std::string text;
        while (text.size() < width && value <= 0xFF) text += char(value++);
        text.resize(width, '9');
        texts.push_back(text);
    }
    return texts;
}

std::string Hex(const std::string& bytes) {
    std::string hex;
    for (char c : bytes) hex += QByteArray::number(static_cast<unsigned char>(c), 16).toStdString() + " ";
    return hex;
}

const char* const kLocationRefused = "Please confirm 'Location Number' - Only alphabet or number";
const char* const kSerialRefused = "Please confirm 'Serial Number' - Only number";

TEST_F(PageCommands, BytesReadFromThePagerReachTheWriteUnchanged) {
    Connect("TORVEK");
    const WireFields factory = cradle->Sim().stored();
    // READ of a pager that holds `value` in `field`.
    auto readPagerWith = [&](std::string WireFields::*field, const std::string& value) {
        WireFields pager = factory;
        pager.*field = value;
        cradle->SetReadReply(ComposeReadReply(PagerModel::Torvek, pager));
        page->OnRead();
    };
    for (const std::string& serial : HighBytes(8)) {
        SCOPED_TRACE("serial number " + Hex(serial));
        readPagerWith(&WireFields::serialNumber, serial);
        ASSERT_EQ(page->LogLine(), "Successfully read.");
        EXPECT_EQ(page->ReadSettings().serialNumber, serial);
        // The serial number is digits only, as its field: nothing goes out.
        const std::size_t sent = cradle->Bodies().size();
        page->OnWrite();
        EXPECT_EQ(page->LogLine(), kSerialRefused);
        EXPECT_EQ(cradle->Bodies().size(), sent);
    }
    // Digits the pager holds go out as they are.
    readPagerWith(&WireFields::serialNumber, "00000901");
    page->OnWrite();
    ASSERT_EQ(page->LogLine(), "Successfully Write");
    // Frame 2: C7 and its 7 digits, B and 1, F and 7, then S and the 8 serial bytes, then O.
    EXPECT_EQ(cradle->Bodies().back().substr(19, 10), "S00000901O");
    for (const std::string& location : HighBytes(10)) {
        SCOPED_TRACE("location " + Hex(location));
        readPagerWith(&WireFields::location, location);
        ASSERT_EQ(page->LogLine(), "Successfully read.");
        EXPECT_EQ(page->ReadSettings().locationNumber, location);
        // The location check judges these very bytes and refuses them: nothing goes out.
        const std::size_t sent = cradle->Bodies().size();
        page->OnWrite();
        EXPECT_EQ(page->LogLine(), kLocationRefused);
        EXPECT_EQ(cradle->Bodies().size(), sent);
    }
}

TEST_F(PageCommands, BytesLoadedFromAFileReachTheSaveUnchanged) {
    Connect("TORVEK");
    responder.saveFileAnswer = QString::fromStdString(folder.Path() + "/pager.txt");
    page->OnSave();
    ASSERT_EQ(page->LogLine(), "Successfully saved");
    const std::string saved = folder.ReadFile("pager.txt");
    auto replaceLine = [&saved](const std::string& key, const std::string& value) {
        std::string file = saved;
        const std::size_t at = file.find("\r\n" + key) + 2 + key.size();
        file.replace(at, file.find("\r\n", at) - at, value);
        return file;
    };
    responder.openFilesAnswer = {QString::fromStdString(folder.Path() + "/loaded.txt")};

    const std::string shownSerial = page->ReadSettings().serialNumber;
    for (const std::string& serial : HighBytes(8)) {
        SCOPED_TRACE("serial number " + Hex(serial));
        folder.WriteFile("loaded.txt", replaceLine("S", serial));
        page->OnLoad();
        // The serial number is digits only, as its field: the file is refused whole.
        EXPECT_EQ(page->LogLine(), "Load failed - 'Serial Number' holds a character that is not a digit");
        EXPECT_EQ(page->ReadSettings().serialNumber, shownSerial);
    }
    for (const std::string& location : HighBytes(10)) {
        SCOPED_TRACE("location " + Hex(location));
        folder.WriteFile("loaded.txt", replaceLine("L", location));
        folder.WriteFile("pager.txt", "before");
        page->OnLoad();
        ASSERT_EQ(page->LogLine(), "Successfully Load");
        EXPECT_EQ(page->ReadSettings().locationNumber, location);
        page->OnSave();
        EXPECT_EQ(page->LogLine(), kLocationRefused);
        EXPECT_EQ(folder.ReadFile("pager.txt"), "before");
    }
}

// ---- SAVE and LOAD ----

const std::string kWorkedMiraldosFile =
    "MIRALDOS\r\nC10089984\r\nC20080040\r\nC30080000\r\nC40089992\r\nC50089999\r\nC60089998\r\nC70708000\r\n"
    "B5\r\nF4575750\r\nS12345678\r\nM8\r\nAV__\r\nT008\r\nL0123456789\r\nV0\r\nI1\r\nBase:008\r\nAddress:5\r\n";

TEST_F(PageCommands, SaveWritesTheWorkedFileAndLoadRestoresThePage) {
    Connect("MIRALDOS");
    Choose(ids::page::kBaseId, "008");
    page->SetPagerNumber("5");
    Choose(ids::page::kAlert, "Vibe Only");
    Choose(ids::page::kAlertTime, "8 sec");
    const std::string path = folder.Path() + "/batch.txt";
    responder.saveFileAnswer = QString::fromStdString(path);
    page->OnSave();
    EXPECT_EQ(page->LogLine(), "Successfully saved");
    EXPECT_EQ(folder.ReadFile("batch.txt"), kWorkedMiraldosFile);
    const PagerSettings saved = page->ReadSettings();

    page->SetPagerNumber("77");
    Choose(ids::page::kAlert, "Beep Only");
    Get<QLineEdit>(ids::page::kLocationNumber)->setText("HALL 2");
    responder.openFilesAnswer = {QString::fromStdString(path)};
    page->OnLoad();
    EXPECT_EQ(page->LogLine(), "Successfully Load");
    const PagerSettings loaded = page->ReadSettings();
    EXPECT_EQ(loaded.capcodes, saved.capcodes);
    EXPECT_EQ(loaded.pagerNumber, "5");
    EXPECT_EQ(loaded.alert, "Vibe Only");
    EXPECT_EQ(loaded.locationNumber, "0123456789");
    EXPECT_EQ(loaded.baseId, "008");
    EXPECT_EQ(Count("Successfully Load"), 1);
}

TEST_F(PageCommands, SaveThatCannotWriteSaysWhyAndKeepsTheOldFile) {
    Connect("TORVEK");
    folder.WriteFile("locked.txt", "old");
    chmod((folder.Path() + "/locked.txt").c_str(), 0444);
    struct Case {
        std::string name;
        const char* reason;
    };
    const Case cases[] = {
        {"no such folder/batch.txt", "No such file or directory"},
        {"locked.txt", "Permission denied"},  // read-only, also to the administrator
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QString::fromStdString(folder.Path() + "/" + c.name);
        responder.messages.clear();
        responder.saveFileAnswer = path;
        page->OnSave();
        EXPECT_EQ(responder.messages, QStringList{QStringLiteral("Cannot save the file %1: %2").arg(path, c.reason)});
        EXPECT_EQ(page->LogLine(), "");
    }
    EXPECT_EQ(folder.ReadFile("locked.txt"), "old");
    EXPECT_EQ(Count("Successfully saved"), 0);
}

TEST_F(PageCommands, SaveChecksBeforeItAsksForAFile) {
    Connect("MIRALDOS");
    Get<QLineEdit>(ids::page::kPagerNumber)->clear();
    responder.saveFileAnswer = QString::fromStdString(folder.Path() + "/never.txt");
    page->OnSave();
    EXPECT_EQ(page->LogLine(), "Enter contents 'Pager Number'.");
    EXPECT_EQ(folder.ReadFile("never.txt"), "");
}

TEST_F(PageCommands, SaveOffersATextFileNamedStarDotTxtAndLoadNoName) {
    Connect("PELLWIN");
    page->OnSave();  // the user cancels
    responder.openFilesAnswer = {};
    page->OnLoad();
    ASSERT_EQ(responder.saveRequests.size(), 1);
    EXPECT_EQ(responder.saveRequests[0].initialName, "*.txt");
    EXPECT_EQ(responder.saveRequests[0].filter, "Text Files (*.txt)");
    EXPECT_EQ(responder.saveRequests[0].defaultSuffix, "txt");
    ASSERT_EQ(responder.openRequests.size(), 1);
    EXPECT_EQ(responder.openRequests[0].initialName, "");
    EXPECT_EQ(responder.openRequests[0].filter, "Text Files (*.txt)");
}

TEST_F(PageCommands, TheRealSaveDialogOpensWithTheNameStarDotTxtAndTakesItAsAFilter) {
    Connect("MIRALDOS");
    const QString folderPath = QString::fromStdString(folder.Path());
    QString shownName = "(no dialog)";
    bool openAfterEnter = false;
    QString chosen = "(no answer)";
    // The real dialog: Enter on the name it opened with, then a name of our own without extension.
    responder.onSaveFile = [&](QWidget* parent, const prompts::FileRequest& request) {
        int ticks = 0;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            auto* name = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
            if (!name) return;
            if (ticks++ == 0) {
                shownName = name->text();
            } else {
                openAfterEnter = true;
                name->setText(folderPath + "/batch");
            }
            QTest::keyClick(name, Qt::Key_Return);
        });
        look.start(10);
        window->promptResponder = nullptr;
        chosen = prompts::SaveFileName(parent, request);
        window->promptResponder = &responder;
        return chosen.startsWith(folderPath) ? chosen : QString();  // nothing outside this test's folder
    };
    page->OnSave();
    EXPECT_EQ(shownName, "*.txt");
    EXPECT_TRUE(openAfterEnter);
    EXPECT_EQ(chosen, folderPath + "/batch.txt");
    EXPECT_EQ(page->LogLine(), "Successfully saved");
}

struct BadFile {
    const char* name;
    std::string bytes;
    const char* logLine;
};

std::string Binary() {
    std::string bytes;
    for (int i = 0; i < 3000; ++i) bytes += char((i * 37) & 0xff);
    return bytes;
}

TEST_F(PageCommands, LoadOfABadFileChangesNothing) {
    Connect("MIRALDOS");
    const std::string fewer = kWorkedMiraldosFile.substr(0, kWorkedMiraldosFile.find("V0"));
    std::string longToken = kWorkedMiraldosFile;
    longToken.replace(longToken.find("F4575750"), 8, "F" + std::string(5000, '4'));
    const BadFile files[] = {
        {"fewer than 19 tokens", fewer, "Load failed - File is incomplete"},
        {"empty", "", "This is not a MIRALDOS"},
        {"another model", "TORVEK\r\n" + kWorkedMiraldosFile.substr(10), "This is not a MIRALDOS"},
        {"binary", Binary(), "This is not a MIRALDOS"},
        {"token thousands of bytes long", longToken, "Load failed - File is damaged"},
        {"huge", kWorkedMiraldosFile + std::string(kMaxSettingsFileSize, ' '), "Load failed - File is too large"},
    };
    page->SetPagerNumber("33");
    const PagerSettings before = page->ReadSettings();
    for (const BadFile& file : files) {
        SCOPED_TRACE(file.name);
        folder.WriteFile("bad.txt", file.bytes);
        responder.openFilesAnswer = {QString::fromStdString(folder.Path() + "/bad.txt")};
        page->OnLoad();
        EXPECT_EQ(page->LogLine(), file.logLine);
        const PagerSettings after = page->ReadSettings();
        EXPECT_EQ(after.capcodes, before.capcodes);
        EXPECT_EQ(after.pagerNumber, before.pagerNumber);
        EXPECT_EQ(after.frequency, before.frequency);
        EXPECT_EQ(after.alert, before.alert);
        EXPECT_EQ(window->session.Busy().Task(), BusyTask::Idle);
    }
    EXPECT_EQ(Count("Successfully Load"), 0);
}

// ---- control bytes: never field data ----

// The frame bytes SOH, ETX, EOT and NUL, two other control bytes and a line feed, at the first,
// a middle and the last place of each text that WRITE sends as it stands.
const char kControlBytes[] = {'\x00', '\x01', '\x03', '\x04', '\x1F', '\x0A'};

struct FrameText {
    std::string key;   // its line in the settings text file
    std::string name;  // as the messages name it
    int control;
    std::string PagerSettings::*field;  // null for a capcode
    int capcode;                        // 1..7
};

std::vector<FrameText> FrameTexts() {
    std::vector<FrameText> texts;
    for (int n = 1; n <= 7; ++n)
        texts.push_back({"C" + std::to_string(n), "Capcode " + std::to_string(n), ids::page::kCapcodes[n - 1], nullptr, n});
    texts.push_back({"S", "Serial Number", ids::page::kSerialNumber, &PagerSettings::serialNumber, 0});
    texts.push_back({"L", "Location Number", ids::page::kLocationNumber, &PagerSettings::locationNumber, 0});
    return texts;
}

std::string& TextOf(PagerSettings& settings, const FrameText& text) {
    return text.field ? settings.*text.field : settings.capcodes[size_t(text.capcode - 1)];
}

std::string WithByte(std::string value, std::size_t place, char byte) {
    const std::size_t at = place == 0 ? 0 : place == 1 ? value.size() / 2 : value.size() - 1;
    value.insert(at, 1, byte);
    return value;
}

// One page a test: a new connection while the last one's port is still open would see that
// port's removal.
class ControlBytes : public PageCommands, public ::testing::WithParamInterface<const char*> {};

TEST_P(ControlBytes, LoadRefusesAFileWithOneInAValueAndSendsNothing) {
    const char* model = GetParam();
    Connect(model);
    page->SetPagerNumber("33");
    const PagerSettings before = page->ReadSettings();
    const std::string saved = ComposeSettingsTextFile(*ModelFromWord(model), before);
    responder.openFilesAnswer = {QString::fromStdString(folder.Path() + "/bad.txt")};
    for (const FrameText& text : FrameTexts()) {
        for (char byte : kControlBytes) {
            for (std::size_t place : {0, 1, 2}) {
                SCOPED_TRACE(text.key + " byte " + std::to_string(int(byte)) + " place " + std::to_string(place));
                // The file as SAVE wrote it, CR LF line ends included, with the byte in one value.
                std::string file = saved;
                const std::size_t at = file.find("\r\n" + text.key) + 2 + text.key.size();
                const std::size_t end = file.find("\r\n", at);
                file.replace(at, end - at, WithByte(file.substr(at, end - at), place, byte));
                folder.WriteFile("bad.txt", file);
                const std::string expected = byte == '\x0A' ? "Load failed - File is damaged"
                                                            : "Load failed - '" + text.name + "' holds a control character";
                const int logged = Count("]" + expected);

                page->OnLoad();

                EXPECT_EQ(page->LogLine().toStdString(), expected);
                EXPECT_EQ(Count("]" + expected), logged + 1);
                EXPECT_EQ(ComposeSettingsTextFile(*ModelFromWord(model), page->ReadSettings()), saved);
                EXPECT_TRUE(cradle->Bodies().empty());
                EXPECT_EQ(window->session.Busy().Task(), BusyTask::Idle);
            }
        }
    }
    EXPECT_EQ(Count("Successfully Load"), 0);
    // The page still writes what it held.
    page->OnWrite();
    EXPECT_EQ(page->LogLine(), "Successfully Write");
    const std::vector<std::string>& bodies = cradle->Bodies();
    EXPECT_NE(std::find(bodies.begin(), bodies.end(),
                        WriteFrame1Body(*ToWireFields(*ModelFromWord(model), before, AccessLevel::Master).fields)),
              bodies.end());
}

TEST_P(ControlBytes, WriteRefusesATypedOneBeforeAnythingIsSent) {
    const char* model = GetParam();
    Connect(model);
    // The MIRALDOS page asks for the version before its checks; nothing else may go out.
    const std::vector<std::string> versionOnly =
        std::string(model) == "MIRALDOS" ? std::vector<std::string>{"PORT?"} : std::vector<std::string>{};
    for (const FrameText& text : FrameTexts()) {
        auto* edit = Get<QLineEdit>(text.control);
        const QString shown = edit->text();
        const std::string message = text.field == &PagerSettings::serialNumber ? kSerialRefused
                                    : text.field == &PagerSettings::locationNumber
                                        ? kLocationRefused
                                        : "Please confirm '" + text.name + "' - Unable to enter a control character";
        for (char byte : kControlBytes) {
            for (std::size_t place : {0, 1, 2}) {
                SCOPED_TRACE(text.key + " byte " + std::to_string(int(byte)) + " place " + std::to_string(place));
                PagerSettings typed = page->ReadSettings();
                const std::string value = WithByte(TextOf(typed, text), place, byte);
                edit->setText(QString::fromLatin1(value.data(), qsizetype(value.size())));
                typed = page->ReadSettings();
                ASSERT_EQ(TextOf(typed, text), value);
                const std::size_t sent = cradle->Bodies().size();

                page->OnWrite();

                EXPECT_EQ(page->LogLine().toStdString(), message);
                EXPECT_EQ(std::vector<std::string>(cradle->Bodies().begin() + sent, cradle->Bodies().end()), versionOnly);
                ExpectReleased();
                edit->setText(shown);
            }
        }
    }
    EXPECT_EQ(Count("Successfully Write"), 0);
}

INSTANTIATE_TEST_SUITE_P(AllPages, ControlBytes, ::testing::ValuesIn(kModels));

TEST_F(PageCommands, LoadOfSeveralFilesOrAMissingOneDoesNothing) {
    Connect("MIRALDOS");
    folder.WriteFile("good.txt", kWorkedMiraldosFile);
    const QString good = QString::fromStdString(folder.Path() + "/good.txt");
    page->SetPagerNumber("33");
    for (const QStringList& answer : {QStringList{good, good}, QStringList{good + ".missing"}, QStringList{}}) {
        responder.openFilesAnswer = answer;
        page->OnLoad();
        EXPECT_EQ(page->LogLine(), "");
        EXPECT_EQ(page->ReadSettings().pagerNumber, "33");
    }
}

}  // namespace
