// The hidden option dialog and the log viewer, opened as the user opens them: five clicks on their
// spot of the real main window, then the real dialog driven with keys and clicks.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QThreadPool>
#include <chrono>
#include <future>

#include "session/ActivityLog.h"
#include "protocol/ModelTraits.h"
#include "ui/ControlIds.h"
#include "ui/DialogLayout.h"
#include "ui/LogLinesModel.h"
#include "ui/LogViewerDialog.h"
#include "ui/OptionDialog.h"
#include "ui/pages/PagerPage.h"
#include "support/HiddenDialogs.h"
#include "support/MainWindowFixture.h"
#include "support/SessionStateForTests.h"

namespace {

// The one message the responder records for each refused password; an accepted password records
// none, which is how the tests below count refusals.
const QString kConfirmPassword = QStringLiteral("Please confirm password.");
using ids::main::kLogSpot;
using ids::main::kOptionSpot;

class HiddenDialogs : public MainWindowFixture {
protected:
    void SetUp() override {
        Start();
        // Start() shows its own start-up prompts, so clearing here leaves each test's expected
        // messages to what the dialogs themselves say.
        responder.messages.clear();
    }
    // Every id of `ids` shown or hidden as `visible` says.
    static void ExpectVisible(const QDialog& dialog, std::initializer_list<int> ids, bool visible) {
        // An ASSERT inside a helper that returns void ends only this call, so a missing control
        // stops the check of the ids after it but not the test.
        for (int id : ids) {
            const QWidget* control = ControlById(&dialog, id);
            ASSERT_NE(control, nullptr) << id;
            EXPECT_EQ(control->isVisible(), visible) << "control " << id;
        }
    }
    // Reads a check box's state by its control id; the id must name a QCheckBox of that dialog.
    static bool Checked(const QDialog& dialog, int id) { return ControlById<QCheckBox>(&dialog, id)->isChecked(); }
};

// ---- passwords ----

enum class Press { EnterKey, EnterButton };

// One way of opening a dialog and entering a password; `stillHidden` lists the controls that stay
// hidden even after an accepted password, such as those the other password of the option dialog
// reveals.
struct PasswordCase {
    int spot;
    const char* typed;
    Press press;
    std::initializer_list<int> revealed;  // empty: the password is refused
    std::initializer_list<int> stillHidden;
};

// Each option password reveals only its own group of controls. Changed case, a leading or trailing
// space, an empty field, a prefix, and a password that belongs to the other spot are all refused,
// at either spot and with either way of pressing Enter.
const PasswordCase kPasswordCases[] = {
    {kOptionSpot, "rul", Press::EnterKey, {ids::option::kDealer, ids::option::kMaster}, {ids::option::kMessageBoxLabel, ids::option::kEchoOn, ids::option::kEchoOff}},
    {kOptionSpot, "rul", Press::EnterButton, {ids::option::kDealer, ids::option::kMaster}, {ids::option::kMessageBoxLabel, ids::option::kEchoOn, ids::option::kEchoOff}},
    {kOptionSpot, "zarf", Press::EnterKey, {ids::option::kMessageBoxLabel, ids::option::kEchoOn, ids::option::kEchoOff}, {ids::option::kDealer, ids::option::kMaster}},
    {kOptionSpot, "zarf", Press::EnterButton, {ids::option::kMessageBoxLabel, ids::option::kEchoOn, ids::option::kEchoOff}, {ids::option::kDealer, ids::option::kMaster}},
    {kOptionSpot, "RUL", Press::EnterKey, {}, {ids::option::kMessageBoxLabel, ids::option::kEchoOn, ids::option::kEchoOff, ids::option::kDealer, ids::option::kMaster}},
    {kOptionSpot, "rul ", Press::EnterKey, {}, {ids::option::kMessageBoxLabel, ids::option::kEchoOn, ids::option::kEchoOff, ids::option::kDealer, ids::option::kMaster}},
    {kOptionSpot, " zarf", Press::EnterButton, {}, {ids::option::kMessageBoxLabel, ids::option::kEchoOn, ids::option::kEchoOff, ids::option::kDealer, ids::option::kMaster}},
    {kOptionSpot, "Zarf", Press::EnterButton, {}, {ids::option::kMessageBoxLabel, ids::option::kEchoOn, ids::option::kEchoOff, ids::option::kDealer, ids::option::kMaster}},
    {kOptionSpot, "", Press::EnterKey, {}, {ids::option::kMessageBoxLabel, ids::option::kEchoOn, ids::option::kEchoOff, ids::option::kDealer, ids::option::kMaster}},
    {kOptionSpot, "mobrin", Press::EnterKey, {}, {ids::option::kMessageBoxLabel, ids::option::kEchoOn, ids::option::kEchoOff, ids::option::kDealer, ids::option::kMaster}},
    {kLogSpot, "mobrin", Press::EnterKey, {ids::logViewer::kDatePicker, ids::logViewer::kList}, {}},
    {kLogSpot, "mobrin", Press::EnterButton, {ids::logViewer::kDatePicker, ids::logViewer::kList}, {}},
    {kLogSpot, "Mobrin", Press::EnterKey, {}, {ids::logViewer::kDatePicker, ids::logViewer::kList}},
    {kLogSpot, "mobrin ", Press::EnterButton, {}, {ids::logViewer::kDatePicker, ids::logViewer::kList}},
    {kLogSpot, "mobri", Press::EnterKey, {}, {ids::logViewer::kDatePicker, ids::logViewer::kList}},
    {kLogSpot, "rul", Press::EnterKey, {}, {ids::logViewer::kDatePicker, ids::logViewer::kList}},
};

TEST_F(HiddenDialogs, PasswordsAreComparedExactlyAndTheEnterKeyStaysInTheField) {
    for (const PasswordCase& c : kPasswordCases) {
        // Labels a failure with the spot, the typed text and the press, for example option "x"
        // key.
        SCOPED_TRACE(std::string(c.spot == kOptionSpot ? "option \"" : "viewer \"") + c.typed +
                     (c.press == Press::EnterKey ? "\" key" : "\" button"));
        responder.messages.clear();
        // A case accepts exactly when it lists something to reveal.
        const bool opens = c.revealed.size() > 0;
        // Each dialog has its own Enter button id, while both are searched below with the option
        // dialog's password field id: they share that control id.
        const int enterId = c.spot == kOptionSpot ? ids::option::kEnter : ids::logViewer::kEnter;
        WithHiddenDialog(*window, responder, c.spot, [&](QDialog& dialog) {
            auto* field = ControlById<QLineEdit>(&dialog, ids::option::kPasswordField);
            EXPECT_EQ(field->echoMode(), QLineEdit::Password);
            QTest::keyClicks(field, QString::fromLatin1(c.typed));
            if (c.press == Press::EnterKey)
                QTest::keyClick(field, Qt::Key_Return);
            else
                QTest::mouseClick(ControlById(&dialog, enterId), Qt::LeftButton);
            // The key went no further: the default button (Close) did not end the dialog.
            EXPECT_TRUE(dialog.isVisible());
            // A refusal shows the message once and clears the field; an acceptance shows nothing
            // and leaves the typed text in place.
            EXPECT_EQ(responder.messages, opens ? QStringList() : QStringList{kConfirmPassword});
            EXPECT_EQ(field->text(), opens ? QString::fromLatin1(c.typed) : QString());
            // The password field and its Enter button hide once a password is accepted and stay
            // shown after a refusal.
            ExpectVisible(dialog, {ids::option::kPasswordField, enterId}, !opens);
            ExpectVisible(dialog, c.revealed, true);
            ExpectVisible(dialog, c.stillHidden, false);
            if (c.spot == kOptionSpot) {
                auto* optionDialog = static_cast<OptionDialog*>(&dialog);
                // In the option dialog the hidden option group and the password group change
                // places: one is shown exactly when the other is hidden.
                EXPECT_EQ(optionDialog->HiddenOptionGroup()->isVisible(), opens);
                ExpectVisible(dialog, {ids::option::kPasswordGroup}, !opens);
            }
            // Whatever the outcome, control 1 stays shown and control 2 stays hidden in both
            // dialogs.
            ExpectVisible(dialog, {1}, true);
            ExpectVisible(dialog, {2}, false);
        });
    }
}

TEST_F(HiddenDialogs, WrongPasswordsMayBeTriedWithoutLimit) {
    for (int spot : {kOptionSpot, kLogSpot}) {
        responder.messages.clear();
        WithHiddenDialog(*window, responder, spot, [&](QDialog& dialog) {
            // Twelve refusals in a row, then the right password for that spot still opens the
            // dialog.
            for (int attempt = 0; attempt < 12; ++attempt) EnterPassword(dialog, "wrong");
            EnterPassword(dialog, spot == kOptionSpot ? "zarf" : "mobrin");
            ExpectVisible(dialog, {ids::option::kPasswordField}, false);
        });
        // Messages are cleared only once per spot, so a count of twelve means one per wrong
        // attempt and none for the right one.
        EXPECT_EQ(responder.messages.size(), 12) << spot;
    }
}

// ---- the option dialog's check boxes ----

struct PairCase {
    const char* name;
    const char* password;
    std::vector<int> clicks;
    bool echoOn;
    AccessLevel level;
};

TEST_F(HiddenDialogs, CheckBoxPairsActAsRadioButtonsAndTakeEffectAtOnce) {
    // Clicking a box that is already checked keeps it checked, and clicking its partner moves the
    // check, so the two boxes of each pair behave like radio buttons. The echo pair is reached
    // with one password and the access-level pair with the other.
    const PairCase cases[] = {
        {"ON", "zarf", {ids::option::kEchoOn}, true, AccessLevel::Master},
        {"ON twice stays on", "zarf", {ids::option::kEchoOn, ids::option::kEchoOn}, true, AccessLevel::Master},
        {"ON then OFF", "zarf", {ids::option::kEchoOn, ids::option::kEchoOff}, false, AccessLevel::Master},
        {"OFF while off stays off", "zarf", {ids::option::kEchoOff}, false, AccessLevel::Master},
        {"Dealer", "rul", {ids::option::kDealer}, false, AccessLevel::Dealer},
        {"Dealer twice stays dealer", "rul", {ids::option::kDealer, ids::option::kDealer}, false, AccessLevel::Dealer},
        {"Dealer then Master", "rul", {ids::option::kDealer, ids::option::kMaster}, false, AccessLevel::Master},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from echo off and Master, so a case with no change, such as OFF while
        // off, can be told from one that switched.
        window->session.SetEchoReceived(false);
        window->session.SetAccessLevel(AccessLevel::Master);
        WithHiddenDialog(*window, responder, kOptionSpot, [&](QDialog& dialog) {
            EnterPassword(dialog, c.password);
            for (int id : c.clicks) QTest::mouseClick(ControlById(&dialog, id), Qt::LeftButton);
            // Before the dialog closes.
            EXPECT_EQ(window->session.EchoReceived(), c.echoOn);
            EXPECT_EQ(window->session.Access(), c.level);
            EXPECT_EQ(Checked(dialog, ids::option::kEchoOn), c.echoOn);
            EXPECT_EQ(Checked(dialog, ids::option::kEchoOff), !c.echoOn);
            EXPECT_EQ(Checked(dialog, ids::option::kDealer), c.level == AccessLevel::Dealer);
            EXPECT_EQ(Checked(dialog, ids::option::kMaster), c.level == AccessLevel::Master);
        });
    }
}

// The first two openings, both left with Escape, move the session to Dealer with echo on; the
// third opening must start at the password again with an empty field and the options hidden, yet
// with its boxes already checked as the session now stands.
TEST_F(HiddenDialogs, EveryOpeningStartsAtThePasswordWithTheSessionsState) {
    UseOptionDialog(*window, responder, "rul", {ids::option::kDealer}, Leave::Escape);
    UseOptionDialog(*window, responder, "zarf", {ids::option::kEchoOn}, Leave::Escape);
    ASSERT_EQ(window->session.Access(), AccessLevel::Dealer);
    ASSERT_TRUE(window->session.EchoReceived());
    WithHiddenDialog(*window, responder, kOptionSpot, [&](QDialog& dialog) {
        ExpectVisible(dialog, {ids::option::kPasswordGroup, ids::option::kPasswordField, ids::option::kEnter}, true);
        ExpectVisible(dialog, {ids::option::kMessageBoxLabel, ids::option::kEchoOn, ids::option::kEchoOff, ids::option::kDealer, ids::option::kMaster}, false);
        EXPECT_TRUE(ControlById<QLineEdit>(&dialog, ids::option::kPasswordField)->text().isEmpty());
        EXPECT_TRUE(Checked(dialog, ids::option::kEchoOn));
        EXPECT_FALSE(Checked(dialog, ids::option::kEchoOff));
        EXPECT_TRUE(Checked(dialog, ids::option::kDealer));
        EXPECT_FALSE(Checked(dialog, ids::option::kMaster));
    });
}

// The Serial Number and Location Number fields of every model page.
std::vector<bool> FieldStates(MainWindow& window) {
    // Two entries per model page, in the order of kPagerModels; the tests compare the result with
    // eight entries.
    std::vector<bool> states;
    for (PagerModel model : kPagerModels)
        for (int id : {ids::page::kSerialNumber, ids::page::kLocationNumber}) states.push_back(ControlById(window.PageForModel(model), id)->isEnabled());
    return states;
}

struct LeaveCase {
    const char* name;
    AccessLevel before;
    const char* password;
    std::vector<int> clicks;
    Leave leave;
    AccessLevel after;
    bool fieldsEnabled;  // on every model page, after the dialog
};

// Close puts the session's level on the pages (Dealer disables the two fields, Master enables
// them); Escape still changes the session's level but leaves the fields as they were.
TEST_F(HiddenDialogs, CloseAppliesTheLevelToThePagesAndEscapeKeepsTheirFields) {
    const LeaveCase cases[] = {
        {"Dealer, Close", AccessLevel::Master, "rul", {ids::option::kDealer}, Leave::Close, AccessLevel::Dealer, false},
        {"Dealer, Escape", AccessLevel::Master, "rul", {ids::option::kDealer}, Leave::Escape, AccessLevel::Dealer, true},
        {"Master, Close", AccessLevel::Dealer, "rul", {ids::option::kMaster}, Leave::Close, AccessLevel::Master, true},
        {"Master, Escape", AccessLevel::Dealer, "rul", {ids::option::kMaster}, Leave::Escape, AccessLevel::Master, false},
        // No password at all: Close puts the level the session has on the fields again.
        {"no password, Close", AccessLevel::Dealer, "", {}, Leave::Close, AccessLevel::Dealer, false},
        {"echo only, Close", AccessLevel::Dealer, "zarf", {ids::option::kEchoOn}, Leave::Close, AccessLevel::Dealer, false},
    };
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        window->session.SetAccessLevel(c.before);
        // The fields as the other level would have left them.
        const bool fieldsBefore = c.before != AccessLevel::Dealer;
        for (PagerModel model : kPagerModels)
            for (int id : {ids::page::kSerialNumber, ids::page::kLocationNumber}) ControlById(window->PageForModel(model), id)->setEnabled(fieldsBefore);
        // Types the password, clicks the listed boxes, then leaves the dialog as the case says.
        UseOptionDialog(*window, responder, c.password, c.clicks, c.leave);
        EXPECT_EQ(window->session.Access(), c.after);
        EXPECT_EQ(FieldStates(*window), std::vector<bool>(8, c.fieldsEnabled));
    }
}

// Return pressed on a check box, outside the password field, accepts the dialog as Close would,
// and the Dealer level clicked just before then disables every page's fields.
TEST_F(HiddenDialogs, EnterOutsideThePasswordFieldCloses) {
    window->session.SetAccessLevel(AccessLevel::Master);
    const int result = WithHiddenDialog(*window, responder, kOptionSpot, [&](QDialog& dialog) {
        EnterPassword(dialog, "rul");
        auto* dealer = ControlById(&dialog, ids::option::kDealer);
        QTest::mouseClick(dealer, Qt::LeftButton);
        QTest::keyClick(dealer, Qt::Key_Return);
    });
    EXPECT_EQ(result, int(QDialog::Accepted));
    EXPECT_EQ(FieldStates(*window), std::vector<bool>(8, false));
}

// ---- the echo ----

struct EchoCase {
    const char* name;
    std::string received;
    QString shown;
};

// With the echo on, each received chunk is shown once as a message. Bytes below 0x20 and at or
// above 0x80 are written as \x and two hex digits, a backslash is doubled and NUL bytes are
// dropped; for example A, NUL, B, bell shows as A, B, then \x07.
TEST_F(HiddenDialogs, TheEchoShowsEachChunkReadablyAndKeepsItsBytes) {
    UseOptionDialog(*window, responder, "zarf", {ids::option::kEchoOn}, Leave::Close);
    ASSERT_TRUE(window->session.EchoReceived());
    const EchoCase cases[] = {
        {"a framed reply", std::string("\x01TORVEK\x03\x04", 9), "\\x01TORVEK\\x03\\x04"},
        // NUL bytes never reach the reply text, nor its echo.
        {"a NUL and a bell", std::string("A\0B\x07", 4), "AB\\x07"},
        {"a high byte and a backslash", "L\xA1\xA1\\", "L\\xA1\\xA1\\\\"},
        {"plain text", "SUCCESS", "SUCCESS"},
    };
    for (const EchoCase& c : cases) {
        SCOPED_TRACE(c.name);
        responder.messages.clear();
        // Emptying the reply first lets the comparison below cover this chunk alone.
        window->session.ClearReply();
        // PushAll reports whether the queue took every byte; the test cannot go on with only some
        // of them.
        ASSERT_TRUE(window->session.Channel().queue().PushAll(c.received.data(), c.received.size()));
        window->OnReceiveNotification();
        EXPECT_EQ(responder.messages, QStringList{c.shown});
        std::string kept = c.received;
        // std::erase removes every NUL, however many there are, leaving all other bytes in order.
        std::erase(kept, '\0');  // the reply text drops NUL bytes, nothing else
        EXPECT_EQ(window->session.ReplyText(), kept);
    }
    // Turned off again, nothing more is shown.
    UseOptionDialog(*window, responder, "zarf", {ids::option::kEchoOff}, Leave::Close);
    // After the echo is turned off, a further chunk must add no message at all.
    responder.messages.clear();
    ASSERT_TRUE(window->session.Channel().queue().PushAll("x", 1));
    window->OnReceiveNotification();
    EXPECT_TRUE(responder.messages.isEmpty());
}

// ---- both dialogs and the removal of the programmer ----

TEST_F(HiddenDialogs, APulledOutProgrammerEndsEitherDialogAsCancel) {
    for (int spot : {kOptionSpot, kLogSpot}) {
        SCOPED_TRACE(spot);
        bool stillOpen = true;
        const int result = WithHiddenDialog(*window, responder, spot, [&](QDialog& dialog) {
            EnterPassword(dialog, spot == kOptionSpot ? "rul" : "mobrin");
            // Gives the session a watched port before the device-gone notice arrives.
            TestState(window->session).watchedPort = "/dev/pulled-out";
            // The check dialog of the reconnection runs inside and closes at once: nothing comes back.
            window->OnSerialDeviceGone();
            stillOpen = dialog.isVisible();
        });
        // The dialog was closed from inside its own run, by the device-gone handling, and it ended
        // as Rejected.
        EXPECT_FALSE(stillOpen);
        EXPECT_EQ(result, int(QDialog::Rejected));
        // The reconnection's check dialog shows up among the modal dialogs the responder saw,
        // under the name 139.
        EXPECT_TRUE(responder.modalDialogs.contains("139"));
    }
}

// ---- the log viewer ----

// The list once the day has been read: it is read off the user-interface thread.
QTableView* List(QDialog& dialog) {
    // Waits up to ten seconds for the background read to end; it is an EXPECT, so a read that
    // never ends is reported and the test goes on with whatever the list shows.
    const LogLinesModel& lines = static_cast<const LogViewerDialog&>(dialog).Lines();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !lines.Loading(); }, 10000)) << "the day was not read";
    return ControlById<QTableView>(&dialog, ids::logViewer::kList);
}

// The list as the user reads it: "No." and the line of every row.
std::vector<std::pair<QString, QString>> Rows(QDialog& dialog) {
    // Column 0 is hidden (checked below), so the rows are read from columns 1 and 2.
    const QAbstractItemModel* model = List(dialog)->model();
    std::vector<std::pair<QString, QString>> rows;
    for (int row = 0; row < model->rowCount(); ++row)
        rows.emplace_back(model->index(row, 1).data().toString(), model->index(row, 2).data().toString());
    return rows;
}

using Rows_t = std::vector<std::pair<QString, QString>>;

TEST_F(HiddenDialogs, TheViewerListsTodaysLogBeforeThePasswordButShowsItOnlyAfter) {
    folder.WriteFile("LOG/[2026-12-12]_Quenlark_log.txt", "A\r\n\r\nB\r\n");
    WithHiddenDialog(*window, responder, kLogSpot, [&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), ":: QUENLARK LOG :::");
        // The rows are already read while the list is still hidden behind the password.
        EXPECT_EQ(Rows(dialog), (Rows_t{{"1", "A"}, {"", ""}, {"2", "B"}}));
        ExpectVisible(dialog, {ids::logViewer::kList, ids::logViewer::kDatePicker}, false);
        EnterPassword(dialog, "mobrin");
        ExpectVisible(dialog, {ids::logViewer::kList, ids::logViewer::kDatePicker}, true);
        EXPECT_EQ(ControlById<QDateEdit>(&dialog, ids::logViewer::kDatePicker)->date(), QDate(2026, 12, 12));
        EXPECT_TRUE(List(dialog)->isColumnHidden(0));
        // Six digits or fewer fit this width; the long-day test below checks the width when the
        // numbers grow.
        EXPECT_EQ(List(dialog)->columnWidth(1), 45);
        EXPECT_EQ(List(dialog)->model()->headerData(1, Qt::Horizontal).toString(), "No.");
    });
}

TEST_F(HiddenDialogs, ThePickedDayDecidesTheFileAndADayWithoutLogEmptiesTheList) {
    folder.WriteFile("LOG/[2026-12-12]_Quenlark_log.txt", "today\r\n");
    // A file ending its lines with a bare line feed is listed the same way as one with CR LF.
    folder.WriteFile("LOG/[2017-03-09]_Quenlark_log.txt", "ninth\n");
    WithHiddenDialog(*window, responder, kLogSpot, [&](QDialog& dialog) {
        EnterPassword(dialog, "mobrin");
        auto* picker = ControlById<QDateEdit>(&dialog, ids::logViewer::kDatePicker);
        const struct {
            QDate day;
            Rows_t rows;
        } days[] = {
            {QDate(2017, 3, 9), {{"1", "ninth"}}},
            {QDate(2017, 3, 10), {}},
            {QDate(2026, 12, 12), {{"1", "today"}}},
        };
        // Each picked day swaps the file: a day with no file empties the list, and going back to a
        // known day reads it again; Rows waits for every read.
        for (const auto& day : days) {
            picker->setDate(day.day);
            EXPECT_EQ(Rows(dialog), day.rows) << day.day.toString(Qt::ISODate).toStdString();
        }
    });
}

TEST_F(HiddenDialogs, TheViewerOpensOnTheFileOfTheNinthWithATwoDigitDay) {
    // The ninth is written with two digits, 09, in the file name the viewer opens.
    clock.Set(LocalTime{2017, 3, 9, 14, 5, 9});
    window->session.Log().Write("psuc", "TORVEK");
    WithHiddenDialog(*window, responder, kLogSpot, [&](QDialog& dialog) {
        const auto& viewer = static_cast<const LogViewerDialog&>(dialog);
        EXPECT_TRUE(viewer.FilePath().ends_with("/LOG/[2017-03-09]_Quenlark_log.txt")) << viewer.FilePath();
        // The log's Write turns the tag and text into one line with the clock's time, so the
        // viewer shows it as row 1 exactly as written.
        EXPECT_EQ(Rows(dialog), (Rows_t{{"1", "[CS]-[14:05:09]-[connection success]--TORVEK"}}));
    });
}

TEST_F(HiddenDialogs, TheNumbersOfALongDayFitTheirColumn) {
    std::string day;
    // 120000 lines, so the last row's number has six digits.
    for (int line = 0; line < 120000; ++line) day += "[DB]-[09:30:00]-[disconnect button press]\r\n";
    folder.WriteFile("LOG/[2026-12-12]_Quenlark_log.txt", day);
    WithHiddenDialog(*window, responder, kLogSpot, [&](QDialog& dialog) {
        EnterPassword(dialog, "mobrin");
        QTableView* list = List(dialog);
        ASSERT_EQ(list->model()->rowCount(), 120000);
        EXPECT_EQ(list->model()->index(119999, 1).data().toString(), "120000");
        // The cell's text leaves a margin on either side of it, as the style draws a focus frame there.
        const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
        EXPECT_GE(list->columnWidth(1), list->fontMetrics().horizontalAdvance("120000") + 2 * margin)
            << "margin " << margin << ", digits " << list->fontMetrics().horizontalAdvance("120000");
    });
}

TEST_F(HiddenDialogs, AHugeDayShowsItsLastLinesBelowARowSayingThatEarlierOnesAreNotShown) {
    {
        // Sparse: 200 GB claimed, nothing written but the last lines.
        QFile file(QString::fromStdString(folder.Path() + "/LOG/[2026-12-12]_Quenlark_log.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // qint64(200) << 30 is 214748364800 bytes, claimed without writing them; only the ten
        // bytes written at the end are real.
        ASSERT_TRUE(file.resize(qint64(200) << 30));
        ASSERT_TRUE(file.seek(file.size()));
        ASSERT_EQ(file.write("\r\nA\r\n\r\nB\r\n"), 10);
    }
    WithHiddenDialog(*window, responder, kLogSpot, [&](QDialog& dialog) {
        EnterPassword(dialog, "mobrin");
        // Only the end of the file is read: a first row with no number says that earlier lines are
        // left out, and numbering starts again at 1 for the lines that are shown.
        EXPECT_EQ(Rows(dialog), (Rows_t{{"", LogLinesModel::kEarlierLinesNotShown}, {"1", "A"}, {"", ""}, {"2", "B"}}));
        EXPECT_EQ(List(dialog)->columnWidth(1), 45);
    });
}

TEST_F(HiddenDialogs, AFileThatIsNotTextIsListedReadably) {
    // The length is given so that the NUL inside the text is kept in the string.
    std::string bytes = std::string("ok\r\n\x01\x02\xff\xfe\0end\n", 13);
    bytes.append(std::size_t(1) << 20, 'x');
    bytes += "\n";
    bytes += "\xed\x95\x9c\n";  // a Korean syllable in UTF-8
    folder.WriteFile("LOG/[2026-12-12]_Quenlark_log.txt", bytes);
    WithHiddenDialog(*window, responder, kLogSpot, [&](QDialog& dialog) {
        EnterPassword(dialog, "mobrin");
        const Rows_t rows = Rows(dialog);
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(rows[0], (std::pair<QString, QString>{"1", "ok"}));
        // In the list, control bytes, high bytes and even NUL are written as \x with upper-case
        // hex, so NUL shows here as \x00, unlike the echo, which drops it.
        EXPECT_EQ(rows[1], (std::pair<QString, QString>{"2", "\\x01\\x02\\xFF\\xFE\\x00end"}));
        EXPECT_EQ(rows[2].first, "3");
        // A one-MiB line is cut to kShownLineBytes characters followed by an ellipsis, U+2026.
        EXPECT_EQ(rows[2].second, QString(LogLinesModel::kShownLineBytes, u'x') + QChar(0x2026));
        // Valid UTF-8 is shown as its character, not as escapes.
        EXPECT_EQ(rows[3].second, QString::fromUtf8("\xed\x95\x9c"));
        // The bytes themselves stay as read.
        const auto& viewer = static_cast<const LogViewerDialog&>(dialog);
        // Line() counts from 0 and gives the raw bytes without the line break: the second line is
        // eight bytes, NUL included.
        EXPECT_EQ(viewer.Lines().Lines().Line(1), std::string_view("\x01\x02\xff\xfe\0end", 8));
        EXPECT_EQ(viewer.Lines().Lines().Line(2).size(), std::size_t(1) << 20);
    });
}

// A day read by a loader that holds "slow" until the test lets it go; every other path reads at
// once. Each path's one line is the path itself.
class HeldLoads {
public:
    // At least two pool threads, so a held "slow" read cannot stop a "fast" one from running.
    HeldLoads() { QThreadPool::globalInstance()->setMaxThreadCount(std::max(2, QThreadPool::globalInstance()->maxThreadCount())); }
    // Lets any held read go, then waits for every pool task, so no read outlives the test.
    ~HeldLoads() {
        Release();
        QThreadPool::globalInstance()->waitForDone();
    }
    LogLinesModel::Loader Loader() {
        // The loader keeps its own copy of the shared future; a read of "slow" is held until
        // Release, or for twenty seconds at most.
        return [released = released_](const std::string& path) {
            if (path == "slow") released.wait_for(std::chrono::seconds(20));
            return LogLines(path + "\n");
        };
    }
    void Release() {
        // A promise's value may be set only once, so the flag lets Release be called by both the
        // test and the destructor.
        if (!releasedOnce_) release_.set_value();
        releasedOnce_ = true;
    }

private:
    std::promise<void> release_;
    // Declared after release_, so the promise exists before its future is taken from it.
    std::shared_future<void> released_ = release_.get_future().share();
    bool releasedOnce_ = false;
};

std::string FirstLine(const LogLinesModel& model) {
    // An empty model reads "(no rows)", so a failure shows something readable instead of an empty
    // string.
    return model.Lines().Count() > 0 ? std::string(model.Lines().Line(0)) : std::string("(no rows)");
}

TEST(LogLinesModel, TheDayPickedLastWinsOverALoadStillRunning) {
    HeldLoads loads;
    LogLinesModel model(nullptr, loads.Loader());
    model.Load("slow");
    // Load() came back while the day is still being read: the window goes on answering.
    EXPECT_TRUE(model.Loading());
    // A second Load while the first is held; only this later day may end up in the model.
    model.Load("fast");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.Loading(); }, 10000));
    EXPECT_EQ(FirstLine(model), "fast");
    // The earlier day arrives late and is dropped.
    loads.Release();
    // Waits for the late read to finish, then gives the event loop 50 ms to deliver its result,
    // which the model must drop.
    QThreadPool::globalInstance()->waitForDone();
    QTest::qWait(50);
    EXPECT_EQ(FirstLine(model), "fast");
    EXPECT_FALSE(model.Loading());
}

// The model is destroyed while its read is held; after the read is let go, Loaded is never
// emitted.
TEST(LogLinesModel, ClosingTheViewerWhileADayLoadsIsSafe) {
    HeldLoads loads;
    bool loaded = false;
    {
        LogLinesModel model(nullptr, loads.Loader());
        QObject::connect(&model, &LogLinesModel::Loaded, [&] { loaded = true; });
        model.Load("slow");
    }
    loads.Release();
    QThreadPool::globalInstance()->waitForDone();
    QTest::qWait(50);
    EXPECT_FALSE(loaded);
}

}  // namespace
