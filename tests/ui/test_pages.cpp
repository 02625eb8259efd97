/*
 * Drives each model's pager page the way a user would, through arrow keys on lists, typed and
 * pasted text, mouse clicks and function keys, and checks what the controls show and which of them
 * can be used. Each test builds a page with the fixture's Start for a model word and reads it back
 * through ReadSettings, ExpectDerived or the controls found by id. Choices run the model's
 * handlers and so rederive the capcodes, while values set from code only show and run nothing; the
 * Pager Number is the one exception. SetPageEnabled reapplies the rules of access level, model,
 * Mode, CAPCODE box and Base ID, and when the link is open it also sets the main window's
 * connection buttons. The idle page, built by CreateIdlePage and started by hand, keeps only EXIT,
 * the LOG line and the progress bar.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/DialogLayout.h"
#include "ui/MainWindow.h"
#include "ui/pages/IdlePage.h"
#include "PageFixture.h"
#include "support/TestSupport.h"
#include "support/SessionStateForTests.h"

namespace {

// Returns every item text of a combo in list order, so a whole list can be compared with one
// QStringList.
QStringList Entries(const QComboBox* list) {
    QStringList texts;
    for (int index = 0; index < list->count(); ++index) texts << list->itemText(index);
    return texts;
}

// Chooses entry `index` the way a user does: arrow keys on the list, one step at a time.
void Choose(QComboBox* list, int index) {
    while (list->currentIndex() < index) QTest::keyClick(list, Qt::Key_Down);
    while (list->currentIndex() > index) QTest::keyClick(list, Qt::Key_Up);
}

class Pages : public PageFixture {};

using Capcodes = std::array<const char*, 7>;

// What the user sees of the capcode derivation: the seven capcodes, Base ID, Pager Number, Multiple
// and whether it can be chosen, and the LOG line.
struct Derived {
    Capcodes capcodes;
    const char* baseId;
    const char* pagerNumber;
    const char* multiple;
    bool multipleEnabled;
    // Empty by default, so a step that writes no LOG line expects the line to stay empty.
    const char* log = "";
};

// Reads everything through ReadSettings except Multiple's enabled state, which comes from the
// control itself. A wrong capcode is reported by its one-based label, C1 to C7.
void ExpectDerived(const PagerPage& page, const Derived& shown) {
    const PagerSettings now = page.ReadSettings();
    for (size_t index = 0; index < 7; ++index) EXPECT_EQ(now.capcodes[index], shown.capcodes[index]) << "C" << index + 1;
    EXPECT_EQ(now.baseId, shown.baseId);
    EXPECT_EQ(now.pagerNumber, shown.pagerNumber);
    EXPECT_EQ(now.multiple, shown.multiple);
    EXPECT_EQ(ControlById<QWidget>(&page, ids::page::kMultiple)->isEnabled(), shown.multipleEnabled);
    EXPECT_EQ(page.LogLine().toStdString(), shown.log);
}

// --- defaults -------------------------------------------------------------------------------

struct PageDefaults {
    const char* model;
    // The Base ID list is pinned by its count and its first, second and last texts rather than by
    // listing every entry.
    int baseIdCount;
    const char* firstBaseId;
    const char* secondBaseId;
    const char* lastBaseId;
    QStringList modes;
    // Whether Mode can be used at start; only TORVEK's row sets it.
    bool modeEnabled;
    QStringList alerts;
    QStringList alertTimes;
    QStringList voices;
    bool voiceEnabled;
    // Zero for models without a write counter. For MIRALDOS, 5000 entries are checked at index 0
    // ("0001") and index 4999 ("5000").
    int writeCounterCount;
};

// The nine alerts in list order. kSevenAlerts is the first seven. kPellwinAlerts adds "Vibe /
// Flash(C)" after those seven, so it leaves out "Vibe / Flash / Voice" and has eight entries.
const QStringList kAllAlerts = {"Vibe Only",    "Flash Only",          "Beep Only",
                                "Vibe / Flash", "Vibe / Beep",         "Flash / Beep",
                                "Vibe / Flash / Beep", "Vibe / Flash / Voice", "Vibe / Flash(C)"};
const QStringList kSevenAlerts = kAllAlerts.mid(0, 7);
const QStringList kPellwinAlerts = kSevenAlerts + QStringList{"Vibe / Flash(C)"};
// kLongTimes differs from kShortTimes only by "360 sec" before "Continuous".
const QStringList kShortTimes = {"8 sec", "15 sec", "30 sec", "60 sec", "120 sec", "180 sec", "Continuous"};
const QStringList kLongTimes = {"8 sec", "15 sec", "30 sec", "60 sec", "120 sec", "180 sec", "360 sec", "Continuous"};
// The first two texts keep the double space after the first sentence. Entries compares exact
// strings, so that spacing is part of what is checked.
const QStringList kVoices = {"Thank you for waiting.  Please return to the host for seating.",
                             "Your order is ready.  Please return to the counter.",
                             "Your order is ready. Please return at your convenience.",
                             "Please come to the reception desk."};

// One row per model. MIRALDOS alone has voice messages enabled and a write counter. TORVEK alone
// has four modes and a Base ID list that starts at "001" and has 200 entries.
const PageDefaults kDefaults[] = {
    {"MIRALDOS", 193, "000", "008", "199", {"none"}, false, kAllAlerts, kShortTimes, kVoices, true, 5000},
    {"TORVEK", 200, "001", "002", "200", {"HME", "VANTO-SERV", "VANTO-MGR", "VANTO-DESK"}, true, kSevenAlerts,
     kShortTimes, {"none"}, false, 0},
    {"PELLWIN", 201, "000", "001", "200", {"none"}, false, kPellwinAlerts, kLongTimes, {"none"}, false, 0},
    {"ZUNOVEX", 201, "000", "001", "200", {"none"}, false, kPellwinAlerts, kLongTimes, {"none"}, false, 0},
};

TEST_F(Pages, NewPageShowsItsDefaults) {
    for (const PageDefaults& row : kDefaults) {
        SCOPED_TRACE(row.model);
        // Each model gets a fresh page, so a row never sees state left by the row before.
        auto page = Start(row.model);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->Model(), ModelFromWord(row.model));

        auto* baseId = Get<QComboBox>(*page, ids::page::kBaseId);
        EXPECT_EQ(baseId->count(), row.baseIdCount);
        // Every page starts on the first Base ID entry.
        EXPECT_EQ(baseId->currentIndex(), 0);
        EXPECT_EQ(baseId->itemText(0), row.firstBaseId);
        EXPECT_EQ(baseId->itemText(1), row.secondBaseId);
        EXPECT_EQ(baseId->itemText(baseId->count() - 1), row.lastBaseId);

        auto* mode = Get<QComboBox>(*page, ids::page::kMode);
        EXPECT_EQ(Entries(mode), row.modes);
        EXPECT_EQ(mode->isEnabled(), row.modeEnabled);
        EXPECT_EQ(Entries(Get<QComboBox>(*page, ids::page::kAlert)), row.alerts);
        EXPECT_EQ(Entries(Get<QComboBox>(*page, ids::page::kAlertTime)), row.alertTimes);
        auto* voice = Get<QComboBox>(*page, ids::page::kVoiceMessage);
        EXPECT_EQ(Entries(voice), row.voices);
        EXPECT_EQ(voice->isEnabled(), row.voiceEnabled);
        auto* writeCounter = Get<QComboBox>(*page, ids::page::kWriteCounter);
        EXPECT_EQ(writeCounter->count(), row.writeCounterCount);
        // The write counter combo is filled but never shown on the page, even when it has 5000
        // entries.
        EXPECT_FALSE(writeCounter->isVisibleTo(page.get()));
        if (row.writeCounterCount) {
            EXPECT_EQ(writeCounter->itemText(0), "0001");
            EXPECT_EQ(writeCounter->itemText(4999), "5000");
        }
        EXPECT_EQ(Entries(Get<QComboBox>(*page, ids::page::kIncrease)), (QStringList{"+1", "none"}));
        EXPECT_EQ(Entries(Get<QComboBox>(*page, ids::page::kBaudRate)), (QStringList{"512 Bps", "1200 Bps"}));
        EXPECT_EQ(Entries(Get<QComboBox>(*page, ids::page::kMultiple)), (QStringList{"+1", "+8"}));

        // ReadSettings gives the same defaults on every model except Base ID, Mode and voice
        // message, which are the first entries of the row's lists.
        const PagerSettings settings = page->ReadSettings();
        EXPECT_EQ(settings.frequency, "4575750");
        EXPECT_EQ(settings.pagerNumber, "1");
        EXPECT_EQ(settings.multiple, "+8");
        EXPECT_EQ(settings.increase, "+1");
        EXPECT_EQ(settings.baudRate, "512 Bps");
        EXPECT_EQ(settings.serialNumber, "12345678");
        EXPECT_EQ(settings.locationNumber, "0123456789");
        EXPECT_EQ(settings.baseId, row.firstBaseId);
        EXPECT_EQ(settings.systemMode, row.modes.first().toStdString());
        EXPECT_EQ(settings.alert, "Vibe Only");
        EXPECT_EQ(settings.alertTime, "8 sec");
        EXPECT_EQ(settings.voiceMessage, row.voices.first().toStdString());
        EXPECT_FALSE(settings.manualCapcodes);

        // Derived capcodes: the capcode edits are locked, Base ID and Pager Number are open.
        for (int id : ids::page::kCapcodes) EXPECT_FALSE(Get(*page, id)->isEnabled()) << id;
        // The CAPCODE box starts unchecked, so Base ID and Pager Number are the side that can be
        // edited.
        EXPECT_TRUE(baseId->isEnabled());
        EXPECT_TRUE(Get(*page, ids::page::kPagerNumber)->isEnabled());
        EXPECT_TRUE(Get(*page, ids::page::kCapcodeBox)->isEnabled());
        EXPECT_TRUE(Get(*page, ids::page::kSerialNumber)->isEnabled());
        EXPECT_TRUE(Get(*page, ids::page::kLocationNumber)->isEnabled());

        auto* progress = Get<QProgressBar>(*page, ids::page::kProgress);
        EXPECT_EQ(progress->minimum(), 0);
        EXPECT_EQ(progress->maximum(), 100);
        EXPECT_EQ(progress->value(), 0);
        EXPECT_EQ(page->LogLine(), "");

        // Each button's text carries its function key, and all five buttons are enabled at start.
        const std::map<int, QString> buttons = {
            {ids::page::kRead, "READ [ F1 ]"}, {ids::page::kWrite, "WRITE [ F2 ]"}, {ids::page::kSave, "SAVE [ F3 ]"}, {ids::page::kLoad, "LOAD [ F4 ]"}, {ids::page::kExit, "EXIT"}};
        for (const auto& [id, text] : buttons) {
            auto* button = Get<QPushButton>(*page, id);
            EXPECT_EQ(button->text(), text);
            EXPECT_TRUE(button->isEnabled());
        }
    }
}

TEST_F(Pages, BaseIdZeroLocksMultipleOnPellwinAndZunovexOnly) {
    for (const char* model : {"PELLWIN", "ZUNOVEX", "TORVEK"}) {
        SCOPED_TRACE(model);
        auto page = Start(model);
        auto* multiple = Get<QComboBox>(*page, ids::page::kMultiple);
        // TORVEK stays in the loop only to show Multiple enabled at start: it starts in HME on
        // Base ID "001", which is not "000".
        const bool zeroLocks = std::string(model) != "TORVEK";
        EXPECT_EQ(multiple->isEnabled(), !zeroLocks);  // TORVEK starts in HME on "001"
        if (!zeroLocks) continue;
        // Entry 12 is away from "000" and entry 0 is "000". The SetPageEnabled(true) after each
        // choice checks that re-enabling the page keeps the Multiple rule as well.
        Choose(Get<QComboBox>(*page, ids::page::kBaseId), 12);
        page->SetPageEnabled(true);
        EXPECT_TRUE(multiple->isEnabled());
        Choose(Get<QComboBox>(*page, ids::page::kBaseId), 0);
        page->SetPageEnabled(true);
        EXPECT_FALSE(multiple->isEnabled());
    }
}

TEST_F(Pages, PageControlsFitTheMainWindowWidth) {
    for (const char* model : {"MIRALDOS", "TORVEK", "PELLWIN", "ZUNOVEX"}) {
        auto page = Start(model);
        // Every direct child must end inside the width that DialogLayout gives for X(204).
        const int width = DialogLayout(&window).X(204);
        for (const QWidget* control : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            EXPECT_LE(control->geometry().right(), width) << model << " " << control->objectName().toStdString();
    }
}

// --- access levels and SetPageEnabled --------------------------------------------------------

TEST_F(Pages, DealerHidesSerialAndLocationNumberThroughEveryEnable) {
    // Set before Start, so every page in the loop is built under the Dealer level.
    window.session.SetAccessLevel(AccessLevel::Dealer);
    for (const char* model : {"MIRALDOS", "TORVEK", "PELLWIN", "ZUNOVEX"}) {
        SCOPED_TRACE(model);
        auto page = Start(model);
        auto* serial = Get<QLineEdit>(*page, ids::page::kSerialNumber);
        auto* location = Get<QLineEdit>(*page, ids::page::kLocationNumber);
        // A Dealer page starts with both edits empty.
        EXPECT_EQ(serial->text(), "");
        EXPECT_EQ(location->text(), "");
        // Disable, enable, then enable again: the repeated enable must not reopen either edit.
        for (bool enable : {false, true, true}) {
            page->SetPageEnabled(enable);
            EXPECT_FALSE(serial->isEnabled());
            EXPECT_FALSE(location->isEnabled());
        }
    }
}

TEST_F(Pages, ExchangeLocksThePageAndTheConnectionButtons) {
    // With the link open, SetPageEnabled also sets the main window's connection buttons.
    // ClosedLinkLeavesTheConnectionButtonsAlone covers the closed link.
    TestState(window.session).linkOpen = true;
    // Every input and button of the page; each one must be locked while an exchange runs.
    const int pageInputs[] = {ids::page::kCapcode1, ids::page::kCapcode2, ids::page::kCapcode3, ids::page::kCapcode4, ids::page::kCapcode5, ids::page::kCapcode6, ids::page::kCapcode7, ids::page::kCapcodeBox, ids::page::kBaseId, ids::page::kPagerNumber, ids::page::kIncrease, ids::page::kBaudRate, ids::page::kFrequency,
                              ids::page::kSerialNumber, ids::page::kMode, ids::page::kMultiple, ids::page::kAlert, ids::page::kAlertTime, ids::page::kLocationNumber, ids::page::kVoiceMessage, ids::page::kRead, ids::page::kWrite, ids::page::kSave, ids::page::kLoad, ids::page::kExit};
    for (const AccessLevel level : {AccessLevel::Master, AccessLevel::Dealer}) {
        window.session.SetAccessLevel(level);
        const bool master = level == AccessLevel::Master;
        for (const char* model : {"MIRALDOS", "TORVEK", "PELLWIN", "ZUNOVEX"}) {
            SCOPED_TRACE(std::string(model) + (master ? " master" : " dealer"));
            auto page = Start(model);
            Choose(Get<QComboBox>(*page, ids::page::kBaseId), 12);  // a Base ID that leaves Multiple free

            page->SetPageEnabled(false);
            for (int id : pageInputs) EXPECT_FALSE(Get(*page, id)->isEnabled()) << id;
            // Locking the page also locks Reconnect, Disconnect and Connection on the main window.
            for (int id : {ids::main::kReconnect, ids::main::kDisconnect, ids::main::kConnection}) EXPECT_FALSE(window.Control(id)->isEnabled()) << "main " << id;

            // Re-enabling brings back the level and model rules. Capcode edits stay locked because
            // the box is unchecked, Serial and Location Number open only for Master, Mode only on
            // TORVEK and voice only on MIRALDOS. Disconnect and Reconnect return, but Connection
            // stays off.
            page->SetPageEnabled(true);
            for (int id : {ids::page::kBaudRate, ids::page::kFrequency, ids::page::kIncrease, ids::page::kMultiple, ids::page::kAlert, ids::page::kAlertTime, ids::page::kRead, ids::page::kWrite, ids::page::kSave, ids::page::kLoad, ids::page::kExit, ids::page::kBaseId, ids::page::kPagerNumber, ids::page::kCapcodeBox})
                EXPECT_TRUE(Get(*page, id)->isEnabled()) << id;
            for (int id : ids::page::kCapcodes) EXPECT_FALSE(Get(*page, id)->isEnabled()) << id;
            EXPECT_EQ(Get(*page, ids::page::kSerialNumber)->isEnabled(), master);
            EXPECT_EQ(Get(*page, ids::page::kLocationNumber)->isEnabled(), master);
            EXPECT_EQ(Get(*page, ids::page::kMode)->isEnabled(), std::string(model) == "TORVEK");
            EXPECT_EQ(Get(*page, ids::page::kVoiceMessage)->isEnabled(), std::string(model) == "MIRALDOS");
            EXPECT_TRUE(window.Control(ids::main::kDisconnect)->isEnabled());
            EXPECT_TRUE(window.Control(ids::main::kReconnect)->isEnabled());
            EXPECT_FALSE(window.Control(ids::main::kConnection)->isEnabled());
        }
    }
}

TEST_F(Pages, ClosedLinkLeavesTheConnectionButtonsAlone) {
    // With the link lost, the page leaves both buttons as they are set by hand below, through a
    // disable and an enable.
    window.session.LoseLink();
    auto page = Start("MIRALDOS");
    window.Control(ids::main::kConnection)->setEnabled(true);
    window.Control(ids::main::kDisconnect)->setEnabled(false);
    page->SetPageEnabled(false);
    EXPECT_TRUE(window.Control(ids::main::kConnection)->isEnabled());
    page->SetPageEnabled(true);
    EXPECT_TRUE(window.Control(ids::main::kConnection)->isEnabled());
    EXPECT_FALSE(window.Control(ids::main::kDisconnect)->isEnabled());
}

TEST_F(Pages, CapcodeBoxSwapsTheEditedSide) {
    for (const char* model : {"MIRALDOS", "TORVEK", "PELLWIN", "ZUNOVEX"}) {
        SCOPED_TRACE(model);
        auto page = Start(model);
        // A click checks the box: the seven capcode edits follow `enable` while Base ID and Pager
        // Number stay locked.
        QTest::mouseClick(Get(*page, ids::page::kCapcodeBox), Qt::LeftButton);
        ASSERT_TRUE(Get<QCheckBox>(*page, ids::page::kCapcodeBox)->isChecked());
        for (bool enable : {false, true}) {
            page->SetPageEnabled(enable);  // the page keeps the side the box chose
            for (int id : ids::page::kCapcodes) EXPECT_EQ(Get(*page, id)->isEnabled(), enable) << id;
            EXPECT_FALSE(Get(*page, ids::page::kBaseId)->isEnabled());
            EXPECT_FALSE(Get(*page, ids::page::kPagerNumber)->isEnabled());
        }
        // A second click swaps back, locking the capcodes, opening Base ID and Pager Number, and
        // clearing manualCapcodes.
        QTest::mouseClick(Get(*page, ids::page::kCapcodeBox), Qt::LeftButton);
        for (int id : ids::page::kCapcodes) EXPECT_FALSE(Get(*page, id)->isEnabled()) << id;
        EXPECT_TRUE(Get(*page, ids::page::kBaseId)->isEnabled());
        EXPECT_TRUE(Get(*page, ids::page::kPagerNumber)->isEnabled());
        EXPECT_TRUE(page->ReadSettings().manualCapcodes == false);
    }
}

// --- limits and digits ---------------------------------------------------------------------

// Puts the CAPCODE box on the side where edit `id` can be typed into.
void OpenForTyping(PagerPage& page, int id) {
    // True when `id` is one of the seven capcode edits. Those need the box checked and every other
    // edit needs it unchecked, so the box is clicked only when it is on the wrong side.
    const bool capcode = std::find(std::begin(ids::page::kCapcodes), std::end(ids::page::kCapcodes), id) != std::end(ids::page::kCapcodes);
    auto* box = ControlById<QCheckBox>(&page, ids::page::kCapcodeBox);
    if (box->isChecked() != capcode) QTest::mouseClick(box, Qt::LeftButton);
    // Stops the case at once if the edit still cannot take keys after the box has been set.
    ASSERT_TRUE(ControlById<QWidget>(&page, id)->isEnabled()) << id;
}

struct EditCase {
    int id;
    const char* typed;
    const char* shown;
};

TEST_F(Pages, EditsRefuseTypingBeyondTheLimitAndNonDigits) {
    // Capcodes keep seven digits ("12a3.45-678" gives "1234567"). Frequency drops the dot and
    // stops at seven digits ("457.57501" gives "4575750"). Serial stops at eight and Pager Number
    // at four digits. Location Number takes any character up to ten ("AB-12/cd 3").
    const EditCase cases[] = {
        {ids::page::kCapcode1, "12a3.45-678", "1234567"}, {ids::page::kCapcode2, "99999999", "9999999"},  {ids::page::kCapcode6, "7x", "7"},
        {ids::page::kCapcode7, "0708000 1", "0708000"},   {ids::page::kFrequency, "457.57501", "4575750"}, {ids::page::kSerialNumber, "1234 56789", "12345678"},
        {ids::page::kPagerNumber, "1-2+3x45", "1234"},       {ids::page::kLocationNumber, "AB-12/cd 345", "AB-12/cd 3"},
    };
    // All cases share one PELLWIN page, and OpenForTyping moves the box between the capcode and
    // the other edits.
    auto page = Start("PELLWIN");
    for (const EditCase& edit : cases) {
        OpenForTyping(*page, edit.id);
        auto* control = Get<QLineEdit>(*page, edit.id);
        // Cleared first, so the limit counts only the typed text.
        control->clear();
        QTest::keyClicks(control, edit.typed);
        EXPECT_EQ(control->text(), edit.shown) << edit.id;
    }
}

TEST_F(Pages, PasteIntoDigitEditsTakesDigitsOnly) {
    auto page = Start("MIRALDOS");
    QClipboard* clipboard = QApplication::clipboard();
    struct PasteCase {
        int id;
        const char* before;
        const char* pasted;
        const char* after;
    } cases[] = {
        {ids::page::kFrequency, "", "457.5750", ""},          {ids::page::kFrequency, "", "4575750", "4575750"}, {ids::page::kPagerNumber, "12", "3a", "12"},
        {ids::page::kPagerNumber, "", "12345", "1234"},         {ids::page::kCapcode2, "", " 0080040", ""},       {ids::page::kSerialNumber, "", "12345678", "12345678"},
        {ids::page::kLocationNumber, "", "Room 12-3", "Room 12-3"},
    };
    for (const PasteCase& paste : cases) {
        OpenForTyping(*page, paste.id);
        auto* control = Get<QLineEdit>(*page, paste.id);
        control->setText(paste.before);
        // The cursor is put after the existing text, so the paste appends to `before`.
        control->end(false);
        clipboard->setText(paste.pasted);
        QTest::keyClick(control, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(control->text(), paste.after) << paste.id << " " << paste.pasted;
    }
}

TEST_F(Pages, TextSetFromCodeStaysButTypingStillTakesDigitsOnly) {
    // READ and LOAD put what they find; the checks before WRITE and SAVE judge it.
    auto page = Start("TORVEK");
    auto* frequency = Get<QLineEdit>(*page, ids::page::kFrequency);
    // Text set from code skips the filter, so "45.5" keeps its dot.
    frequency->setText("45.5");
    EXPECT_EQ(frequency->text(), "45.5");
    frequency->end(false);
    // Of the typed "a1 ", only the "1" is taken.
    QTest::keyClicks(frequency, "a1 ");
    EXPECT_EQ(frequency->text(), "45.51");
    QApplication::clipboard()->setText("7x");
    // The paste "7x" is refused whole; "7" alone is then appended.
    QTest::keyClick(frequency, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(frequency->text(), "45.51");
    QApplication::clipboard()->setText("7");
    QTest::keyClick(frequency, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(frequency->text(), "45.517");
}

TEST_F(Pages, TextSetFromCodeIsNeverCutToTheTypingLimit) {
    // A loaded "457.5750" must reach the checks whole; the limit binds only what the user types.
    auto page = Start("MIRALDOS");
    auto* frequency = Get<QLineEdit>(*page, ids::page::kFrequency);
    frequency->setText("457.5750");
    EXPECT_EQ(frequency->text(), "457.5750");
    frequency->end(false);
    // The text is already eight characters long, past the typing limit, so a typed digit is
    // refused.
    QTest::keyClicks(frequency, "1");
    EXPECT_EQ(frequency->text(), "457.5750");
    auto* capcode = Get<QLineEdit>(*page, ids::page::kCapcode7);
    // Capcode 7 holds eight characters from code, although typing stops at seven.
    capcode->setText("07080001");
    EXPECT_EQ(capcode->text(), "07080001");
}

// --- TORVEK modes --------------------------------------------------------------------------

TEST_F(Pages, TorvekRebuildsTheBaseIdListByMode) {
    struct ModeCase {
        int entry;
        const char* mode;
        int count;
        const char* first;
        const char* second;
        const char* last;
        bool multipleEnabled;
        bool boxEnabled;
    } cases[] = {
        {1, "VANTO-SERV", 194, "000", "008", "200", false, false},
        {2, "VANTO-MGR", 194, "000", "008", "200", false, false},
        {3, "VANTO-DESK", 193, "000", "008", "199", false, true},  // capcode 2 now begins "000"
        {0, "HME", 200, "001", "002", "200", true, true},
        {1, "VANTO-SERV", 194, "000", "008", "200", false, false},
    };
    // One TORVEK page for all rows, so each row starts from where the previous one left the Mode.
    auto page = Start("TORVEK");
    auto* mode = Get<QComboBox>(*page, ids::page::kMode);
    auto* baseId = Get<QComboBox>(*page, ids::page::kBaseId);
    for (const ModeCase& row : cases) {
        SCOPED_TRACE(row.mode);
        // Choose moves one arrow step at a time, so going from entry 3 back to 0 also passes MGR
        // and SERV. Each row checks only the Mode where the walk stops.
        Choose(mode, row.entry);
        ASSERT_EQ(mode->currentText(), row.mode);
        EXPECT_EQ(baseId->count(), row.count);
        EXPECT_EQ(baseId->itemText(0), row.first);
        EXPECT_EQ(baseId->itemText(1), row.second);
        EXPECT_EQ(baseId->itemText(baseId->count() - 1), row.last);
        // Each rebuild of the list selects its first entry.
        EXPECT_EQ(baseId->currentIndex(), 0);
        EXPECT_EQ(Get(*page, ids::page::kMultiple)->isEnabled(), row.multipleEnabled);
        EXPECT_EQ(Get(*page, ids::page::kCapcodeBox)->isEnabled(), row.boxEnabled);
        // The page state keeps the mode's rules.
        page->SetPageEnabled(false);
        page->SetPageEnabled(true);
        EXPECT_EQ(Get(*page, ids::page::kMultiple)->isEnabled(), row.multipleEnabled);
        EXPECT_EQ(Get(*page, ids::page::kCapcodeBox)->isEnabled(), row.boxEnabled);
    }
}

TEST_F(Pages, TorvekServiceModesUncheckTheCapcodeBox) {
    auto page = Start("TORVEK");
    // The box is checked first so the test can show the service mode clearing it, not just leaving
    // it unchecked.
    QTest::mouseClick(Get(*page, ids::page::kCapcodeBox), Qt::LeftButton);
    ASSERT_TRUE(Get<QCheckBox>(*page, ids::page::kCapcodeBox)->isChecked());
    // Choosing VANTO-SERV clears and locks the box, and with it every capcode edit.
    Choose(Get<QComboBox>(*page, ids::page::kMode), 1);
    EXPECT_FALSE(Get<QCheckBox>(*page, ids::page::kCapcodeBox)->isChecked());
    EXPECT_FALSE(Get(*page, ids::page::kCapcodeBox)->isEnabled());
    for (int id : ids::page::kCapcodes) EXPECT_FALSE(Get(*page, id)->isEnabled()) << id;
}

TEST_F(Pages, TorvekVantoDeskLocksMultipleWhileCapcode2BeginsWithZeros) {
    auto page = Start("TORVEK");
    // VANTO-DESK starts with Multiple locked.
    Choose(Get<QComboBox>(*page, ids::page::kMode), 3);
    auto* multiple = Get(*page, ids::page::kMultiple);
    EXPECT_FALSE(multiple->isEnabled());
    // A capcode 2 that does not begin "000" opens Multiple once SetPageEnabled applies the rule
    // again; "0000008" locks it again.
    Get<QLineEdit>(*page, ids::page::kCapcode2)->setText("0100008");
    page->SetPageEnabled(true);
    EXPECT_TRUE(multiple->isEnabled());
    Get<QLineEdit>(*page, ids::page::kCapcode2)->setText("0000008");
    page->SetPageEnabled(true);
    EXPECT_FALSE(multiple->isEnabled());
}

// --- handlers ------------------------------------------------------------------------------

// Page start shows the capcodes of the first Base ID and pager 1; TORVEK first builds its HME list
// through the mode routine. Base ID "000" locks Multiple.
TEST_F(Pages, PageStartShowsTheDerivedCapcodes) {
    // Capcodes shown at start for each model. MIRALDOS differs from PELLWIN and ZUNOVEX only in
    // capcodes 5 and 6, and TORVEK alone starts with Multiple enabled because its first Base ID is
    // "001".
    const std::pair<const char*, Derived> cases[] = {
        {"MIRALDOS",
         {{"0009984", "0000008", "0000000", "0009992", "0079992", "0079984", "0708000"}, "000", "1", "+8", false}},
        {"TORVEK",
         {{"0017288", "0010008", "0010000", "0017296", "0017304", "0017312", "0708000"}, "001", "1", "+8", true}},
        {"PELLWIN",
         {{"0009984", "0000008", "0000000", "0009992", "0009952", "0009960", "0708000"}, "000", "1", "+8", false}},
        {"ZUNOVEX",
         {{"0009984", "0000008", "0000000", "0009992", "0009952", "0009960", "0708000"}, "000", "1", "+8", false}},
    };
    for (const auto& [model, shown] : cases) {
        SCOPED_TRACE(model);
        auto page = Start(model);
        ExpectDerived(*page, shown);
        EXPECT_TRUE(Get(*page, ids::page::kCapcodeBox)->isEnabled());
        // Start leaves the page enabled.
        EXPECT_TRUE(page->PageEnabled());
    }
}

TEST_F(Pages, ListChoicesMadeFromCodeRunNoHandler) {
    auto page = Start("PELLWIN");
    // Taken before the code-made choices, so the capcodes can be compared after them.
    const PagerSettings before = page->ReadSettings();
    Get<QComboBox>(*page, ids::page::kBaseId)->setCurrentIndex(20);  // "020"
    Get<QComboBox>(*page, ids::page::kMultiple)->setCurrentIndex(0);   // "+1"
    Get<QComboBox>(*page, ids::page::kMode)->setCurrentIndex(0);
    EXPECT_FALSE(Get(*page, ids::page::kMultiple)->isEnabled());  // still locked as Base ID "000" left it
    // Setting the box from code, checked or unchecked, changes no enabling: the capcode edits stay
    // locked and Base ID and Pager Number stay open.
    for (bool checked : {true, false}) {
        Get<QCheckBox>(*page, ids::page::kCapcodeBox)->setChecked(checked);
        for (int id : ids::page::kCapcodes) EXPECT_FALSE(Get(*page, id)->isEnabled()) << id;
        EXPECT_TRUE(Get(*page, ids::page::kBaseId)->isEnabled());
        EXPECT_TRUE(Get(*page, ids::page::kPagerNumber)->isEnabled());
    }
    // The capcodes have not moved, although Base ID, Multiple and Mode were all set from code.
    EXPECT_EQ(page->ReadSettings().capcodes, before.capcodes);

    // The Pager Number is different: every change runs its handler, from code too, on the lists as
    // they now stand.
    Get<QLineEdit>(*page, ids::page::kPagerNumber)->setText("7");
    // Pager "7" with Base ID "020", chosen earlier from code, gives capcode 2 "0200007".
    EXPECT_EQ(page->ReadSettings().capcodes[1], "0200007");
    Get<QComboBox>(*page, ids::page::kBaseId)->setCurrentIndex(30);  // "030"
    // The text is still "7", yet SetPagerNumber derives again, now from Base ID "030".
    page->SetPagerNumber("7");
    EXPECT_EQ(page->ReadSettings().capcodes[1], "0300007");
    Get<QComboBox>(*page, ids::page::kBaseId)->setCurrentIndex(40);  // "040"
    Get<QLineEdit>(*page, ids::page::kPagerNumber)->end(false);
    QTest::keyClicks(Get(*page, ids::page::kPagerNumber), "3");
    // Typing "3" after "7" gives "73", and capcode 2 becomes "0400073" from Base ID "040".
    EXPECT_EQ(page->ReadSettings().pagerNumber, "73");
    EXPECT_EQ(page->ReadSettings().capcodes[1], "0400073");
}

// A user's choice on a list runs that model's handlers; each step is made where what they derive
// shows: "+1" for the switch of form and the Multiple handler, a pager past 1249 for the ceilings.
TEST_F(Pages, UserChoicesRunTheirModelsHandlers) {
    struct ChoiceCase {
        int id;          // a list: arrow keys to the entry `to`; the Pager Number: `to` typed
        const char* to;
        Derived shown;
    };
    // In these steps MIRALDOS caps a Pager Number of 2000 to 1249 once Base ID "008" is chosen.
    // TORVEK's VANTO-SERV moves to Base ID "000" with Multiple back on "+8". PELLWIN turns 1300
    // into 1249 when "000" is chosen, puts Multiple back to "+8" and logs "Please confirm
    // Multiple.".
    const std::pair<const char*, std::vector<ChoiceCase>> cases[] = {
        {"MIRALDOS",
         {{ids::page::kPagerNumber, "2000",
           {{"0009984", "0016000", "0000000", "0009992", "0079992", "0079984", "0708000"}, "000", "2000", "+8", false}},
          {ids::page::kBaseId, "008",
           {{"0089984", "0089992", "0080000", "0089992", "0089999", "0089998", "0708000"}, "008", "1249", "+8", true}},
          {ids::page::kMultiple, "+1",
           {{"0081248", "0081249", "0080000", "0081249", "0089999", "0089998", "0701000"}, "008", "1249", "+1", true}},
          {ids::page::kBaseId, "009",
           {{"0091248", "0091249", "0090000", "0091249", "0099999", "0099998", "0701000"}, "009", "1249", "+1", true}},
          {ids::page::kAlert, "Flash Only",
           {{"0091248", "0091249", "0090000", "0091249", "0099999", "0099998", "0701000"}, "009", "1249", "+1", true}}}},
        {"TORVEK",
         {{ids::page::kBaseId, "002",
           {{"0027288", "0020008", "0020000", "0027296", "0027304", "0027312", "0708000"}, "002", "1", "+8", true}},
          {ids::page::kMultiple, "+1",
           {{"0020911", "0020001", "0020000", "0020912", "0020913", "0020914", "0701000"}, "002", "1", "+1", true}},
          {ids::page::kBaseId, "003",
           {{"0030911", "0030001", "0030000", "0030912", "0030913", "0030914", "0701000"}, "003", "1", "+1", true}},
          {ids::page::kMode, "VANTO-SERV",
           {{"0079928", "0000008", "0100000", "0000000", "0000000", "0000000", "0708000"}, "000", "1", "+8", false}},
          {ids::page::kBaseId, "050",
           {{"0509991", "0509001", "0509980", "0509101", "0509201", "0509301", "0701000"}, "050", "1", "+1", false}},
          {ids::page::kMode, "HME",
           {{"0010911", "0010001", "0010000", "0010912", "0010913", "0010914", "0701000"}, "001", "1", "+1", true}}}},
        {"PELLWIN",
         {{ids::page::kBaseId, "001",
           {{"0019984", "0010008", "0010000", "0019992", "0019952", "0019960", "0708000"}, "001", "1", "+8", true}},
          {ids::page::kMultiple, "+1",
           {{"0011248", "0010001", "0010000", "0011249", "0011244", "0011245", "0701000"}, "001", "1", "+1", true}},
          {ids::page::kPagerNumber, "1300",
           {{"0011248", "0011300", "0010000", "0011249", "0011244", "0011245", "0701000"}, "001", "1300", "+1", true}},
          {ids::page::kBaseId, "000",
           {{"0009984", "0009992", "0000000", "0009992", "0009952", "0009960", "0708000"}, "000", "1249", "+8", false,
            "Please confirm Multiple."}}}},
    };
    // Each model gets a fresh page, and its steps build on one another in order.
    for (const auto& [model, choices] : cases) {
        auto page = Start(model);
        for (const ChoiceCase& choice : choices) {
            SCOPED_TRACE(std::string(model) + " " + std::to_string(choice.id) + " " + choice.to);
            // A list is chosen with arrow keys up to the entry holding `to`. Any other control is
            // taken as the Pager Number edit and gets `to` typed into it.
            if (auto* list = qobject_cast<QComboBox*>(Get(*page, choice.id))) {
                const int entry = list->findText(choice.to);
                // A missing entry text stops that step at once, instead of arrow-keying to index
                // -1.
                ASSERT_GE(entry, 0);
                Choose(list, entry);
            } else {
                TypeInto(Get<QLineEdit>(*page, choice.id), choice.to);
            }
            ExpectDerived(*page, choice.shown);
        }
    }
}

// Each step of the arrow keys through the Modes is a Mode choice: capcode 2 moves to the first Base ID
// of the new list and the mode routine derives the rest from the Pager Number.
TEST_F(Pages, TorvekModeChoiceRunsTheModeRoutine) {
    auto page = Start("TORVEK");
    auto* baseIds = Get<QComboBox>(*page, ids::page::kBaseId);
    // Base ID "012" with Pager Number "12", under HME and "+8", gives capcode 2 "0120096".
    Choose(baseIds, baseIds->findText("012"));
    TypeInto(Get<QLineEdit>(*page, ids::page::kPagerNumber), "12");
    ASSERT_EQ(page->ReadSettings().capcodes[1], "0120096");
    const std::pair<const char*, Derived> steps[] = {
        {"VANTO-SERV",
         {{"0079928", "0000096", "0100000", "0000000", "0000000", "0000000", "0708000"}, "000", "12", "+8", false}},
        {"VANTO-MGR",
         {{"0900000", "0000096", "0100000", "0000000", "0000000", "0000000", "0708000"}, "000", "12", "+8", false}},
        {"VANTO-DESK",
         {{"0009984", "0000096", "0000000", "0009992", "0079992", "0079984", "0708000"}, "000", "12", "+8", false}},
    };
    auto* mode = Get<QComboBox>(*page, ids::page::kMode);
    // Each Key_Down is one Mode choice that lands on Base ID "000" with Pager Number 12 kept. SERV
    // and MGR zero capcodes 4 to 6, while DESK shows a full set again.
    for (const auto& [modeText, shown] : steps) {
        SCOPED_TRACE(modeText);
        QTest::keyClick(mode, Qt::Key_Down);
        ASSERT_EQ(mode->currentText(), modeText);
        ExpectDerived(*page, shown);
    }
    // Going back to HME rebuilds its list and moves to "001", keeps Pager Number 12 and opens
    // Multiple again.
    Choose(mode, 0);
    ExpectDerived(*page,
                  {{"0017288", "0010096", "0010000", "0017296", "0017304", "0017312", "0708000"}, "001", "12", "+8", true});
}

TEST_F(Pages, PellwinLogsOutAtStartWhileTheLinkIsClosed) {
    const std::string disconnect = "[disconnect button press]";
    TestState(window.session).linkOpen = true;
    // With the link open, starting PELLWIN logs no disconnect press.
    Start("PELLWIN");
    EXPECT_EQ(folder.TodaysLog().find(disconnect), std::string::npos);
    // The link is lost. The three other models start without the log line, and only the PELLWIN
    // start after them writes the disconnect press to today's log.
    window.session.LoseLink();
    Start("ZUNOVEX");
    Start("TORVEK");
    Start("MIRALDOS");
    EXPECT_EQ(folder.TodaysLog().find(disconnect), std::string::npos);
    Start("PELLWIN");
    EXPECT_NE(folder.TodaysLog().find(disconnect), std::string::npos);
}

// --- keys, EXIT, LOG line, idle page ---------------------------------------------------------

// Counts the function keys that arrive at the main window.
class KeyWatch : public QObject {
public:
    std::vector<int> keys;
    // Records every key press that reaches the main window. It returns false, so the event still
    // goes on to its target.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) keys.push_back(static_cast<QKeyEvent*>(event)->key());
        return false;
    }
};

TEST_F(Pages, FunctionKeysOnPageControlsReachTheMainWindow) {
    window.show();
    auto page = Start("MIRALDOS");
    page->show();
    KeyWatch watch;
    window.installEventFilter(&watch);
    // The box is clicked first, so capcode 1 is enabled and can take key presses.
    QTest::mouseClick(Get(*page, ids::page::kCapcodeBox), Qt::LeftButton);
    for (int id : {ids::page::kBaseId, ids::page::kAlert, ids::page::kVoiceMessage, ids::page::kPagerNumber, ids::page::kCapcode1, ids::page::kLocationNumber, ids::page::kLog, ids::page::kCapcodeBox, ids::page::kWrite}) {
        SCOPED_TRACE(id);
        watch.keys.clear();
        // F1 to F4 on each control must reach the main window in that order.
        for (Qt::Key key : {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3, Qt::Key_F4}) QTest::keyClick(Get(*page, id), key);
        EXPECT_EQ(watch.keys, (std::vector<int>{Qt::Key_F1, Qt::Key_F2, Qt::Key_F3, Qt::Key_F4}));
        if (auto* list = qobject_cast<QComboBox*>(Get(*page, id))) {
            // A function key on a list must not open its popup.
            EXPECT_FALSE(list->view()->isVisible());
        }
    }
    // Enter and Escape stop at the page: nothing closes.
    watch.keys.clear();
    // Return, Enter and Escape on an edit, a list and EXIT reach no window filter and leave the
    // window open.
    for (int id : {ids::page::kPagerNumber, ids::page::kBaseId, ids::page::kExit})
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) QTest::keyClick(Get(*page, id), key);
    EXPECT_EQ(watch.keys, std::vector<int>{});
    EXPECT_TRUE(window.isVisible());
    window.removeEventFilter(&watch);
}

TEST_F(Pages, ExitClosesTheMainWindowFromEveryPage) {
    // The empty model word means the idle page, which is built with CreateIdlePage and started by
    // hand.
    for (const char* model : {"MIRALDOS", "TORVEK", "PELLWIN", "ZUNOVEX", ""}) {
        SCOPED_TRACE(model);
        // The result is reset before each page, so a Rejected can only come from this EXIT click.
        window.setResult(0);
        window.show();
        auto page = *model ? Start(model) : CreateIdlePage(window, &window);
        if (!*model) page->StartPage();
        page->show();
        QTest::mouseClick(Get(*page, ids::page::kExit), Qt::LeftButton);
        // EXIT hides the main window and sets its dialog result to Rejected.
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(window.result(), QDialog::Rejected);
    }
}

TEST_F(Pages, LogLineHoldsOneRedLineOnWhite) {
    for (const char* model : {"TORVEK", ""}) {
        auto page = *model ? Start(model) : CreateIdlePage(window, &window);
        auto* log = Get<QListWidget>(*page, ids::page::kLog);
        // Two lines are shown but only one row remains, because each ShowLogLine replaces the
        // last.
        page->ShowLogLine("Please confirm Multiple.");
        page->ShowLogLine("Successfully Write");
        EXPECT_EQ(log->count(), 1);
        EXPECT_EQ(page->LogLine(), "Successfully Write");
        EXPECT_EQ(log->currentRow(), 0);
        // Text is red in both the normal and the highlighted state, on a white base and a white
        // highlight.
        for (auto role : {QPalette::Text, QPalette::HighlightedText}) EXPECT_EQ(log->palette().color(role), QColor(255, 0, 0));
        for (auto role : {QPalette::Base, QPalette::Highlight}) EXPECT_EQ(log->palette().color(role), QColor(255, 255, 255));
    }
}

TEST_F(Pages, IdlePageOffersOnlyExitLogAndProgress) {
    TestState(window.session).linkOpen = true;
    auto page = CreateIdlePage(window, &window);
    page->StartPage();
    // The idle page has no model.
    EXPECT_EQ(page->Model(), std::nullopt);
    // The idle page still fills Alert with PELLWIN's eight alerts.
    EXPECT_EQ(Entries(Get<QComboBox>(*page, ids::page::kAlert)), kPellwinAlerts);
    for (bool enable : {true, false, true}) {
        page->SetPageEnabled(enable);
        for (const QWidget* control : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // Controls are matched by their objectName read as an int id.
            const int id = control->objectName().toInt();
            // Only EXIT, LOG and the progress bar stay enabled, whatever value is passed to
            // SetPageEnabled.
            EXPECT_EQ(control->isEnabled(), id == ids::page::kExit || id == ids::page::kLog || id == ids::page::kProgress) << id;
        }
    }
    // The progress bar stays at zero through the enable calls.
    EXPECT_EQ(Get<QProgressBar>(*page, ids::page::kProgress)->value(), 0);
}

}  // namespace
