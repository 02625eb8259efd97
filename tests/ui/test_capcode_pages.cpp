// The capcode derivation as the user meets it: choices made on the real page controls, offscreen,
// and what the page shows afterwards. The formulas themselves are tested in tests/logic.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <array>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/DialogLayout.h"
#include "ui/MainWindow.h"
#include "protocol/CapcodeRoutines.h"
#include "ui/pages/IdlePage.h"
#include "PageFixture.h"
#include "support/TestSupport.h"
#include "support/TorvekModeRows.h"

namespace {

// One user action on a page.
enum class Do {
    // Used through Pick, which fails the test when the Base ID list is disabled or has no entry
    // with this exact text.
    BaseId,     // pick the entry with this text from the open list
    Multiple,   // the same for Multiple
    // KeyTo moves the current index one step per arrow press, so every mode between the current
    // one and the target becomes current in turn.
    Mode,       // arrow keys on the Mode list until it shows this text
    ModeEntry,  // pick this entry from the open Mode list (one choice, no modes passed on the way)
    // Goes through TypeInto, which first asserts that the Pager Number edit is enabled.
    Pager,      // select the Pager Number and type this text
    // Takes no text; each click toggles the box, so two Box steps bring it back to where it
    // started.
    Box,        // click the CAPCODE box
    Capcode2,   // select capcode 2 and type this text (the box must be checked)
};

// One entry of a script that Run carries out in order; text defaults to "" so a step such as
// {Do::Box} needs none.
struct Step {
    Do what;
    const char* text = "";
};

using Capcodes = std::array<const char*, 7>;  // nullptr: not looked at

// What the page shows after the steps; nullptr / nullopt: not looked at.
struct Shown {
    // With every default, nothing is checked. A brace list fills the leading parameters, e.g.
    // {{nullptr, "0016000"}, "2000"} checks only capcode 2 and the Pager Number, because the rest
    // of the Capcodes array is value-initialised to nullptr.
    Shown(Capcodes capcodes = {}, const char* pager = nullptr, const char* baseId = nullptr,
          const char* multiple = nullptr, std::optional<bool> multipleEnabled = std::nullopt, const char* log = nullptr)
        : capcodes(capcodes), pager(pager), baseId(baseId), multiple(multiple), multipleEnabled(multipleEnabled),
          log(log) {}
    // Index 0 to 6 stands for capcodes 1 to 7; ExpectShown labels failures "C1" to "C7".
    Capcodes capcodes;
    const char* pager;
    const char* baseId;
    const char* multiple;
    // Compared with the isEnabled state of the Multiple list, not with its text.
    std::optional<bool> multipleEnabled;
    // An empty string checks that the log line is empty, which is not the same as nullptr, which
    // skips the check.
    const char* log;
};

// One entry for RunCases: a label for the trace, the model word passed to Start, the script, then
// what the page must show.
struct Case {
    const char* name;
    const char* model;
    std::vector<Step> steps;
    Shown shown;
};

// Drives pages made by PageFixture::Start with user-like actions and reads back what they show;
// every case starts a fresh page, so no state carries over from one case to the next.
class CapcodePages : public PageFixture {
protected:
    // As the open list does when the user clicks an entry: select it, then report the choice.
    static void Pick(QComboBox* list, const char* text) {
        // An ASSERT in a void helper returns only from Pick, not from the test, so the caller's
        // later steps still run after a failure.
        ASSERT_TRUE(list->isEnabled()) << text;
        // findText matches the whole text exactly; -1 fails the next assertion.
        const int index = list->findText(text);
        ASSERT_GE(index, 0) << text;
        list->setCurrentIndex(index);
        // setCurrentIndex alone is a change from code, which derives nothing (see
        // PagerNumberFromCodeRecomputesAtOnceListsFromCodeDoNot); emitting activated is what makes
        // it a user's choice.
        emit list->activated(index);
    }
    // Key events are sent straight to the list, so it needs no focus; each press is expected to
    // move the current index one step toward the target.
    static void KeyTo(QComboBox* list, const char* text) {
        const int index = list->findText(text);
        ASSERT_GE(index, 0) << text;
        while (list->currentIndex() < index) QTest::keyClick(list, Qt::Key_Down);
        while (list->currentIndex() > index) QTest::keyClick(list, Qt::Key_Up);
    }

    // Steps run in the order given against the same page; Get reports a missing control with a
    // non-fatal EXPECT and returns nullptr.
    void Run(PagerPage& page, const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            switch (step.what) {
                case Do::BaseId: Pick(Get<QComboBox>(page, ids::page::kBaseId), step.text); break;
                case Do::Multiple: Pick(Get<QComboBox>(page, ids::page::kMultiple), step.text); break;
                case Do::Mode: KeyTo(Get<QComboBox>(page, ids::page::kMode), step.text); break;
                case Do::ModeEntry: Pick(Get<QComboBox>(page, ids::page::kMode), step.text); break;
                case Do::Pager: TypeInto(Get<QLineEdit>(page, ids::page::kPagerNumber), step.text); break;
                // The default QWidget form of Get is enough here, because the box is only clicked,
                // not read.
                case Do::Box: QTest::mouseClick(Get(page, ids::page::kCapcodeBox), Qt::LeftButton); break;
                case Do::Capcode2: TypeInto(Get<QLineEdit>(page, ids::page::kCapcode2), step.text); break;
            }
        }
    }

    // Values are read back through ReadSettings, so they are what the page reports. Only
    // multipleEnabled and log are taken from the control and from LogLine.
    void ExpectShown(const PagerPage& page, const Shown& shown) {
        const PagerSettings now = page.ReadSettings();
        // Only slots with an expected text are compared; nullptr slots are skipped.
        for (size_t index = 0; index < 7; ++index) {
            if (shown.capcodes[index]) {
                EXPECT_EQ(now.capcodes[index], shown.capcodes[index]) << "C" << index + 1;
            }
        }
        if (shown.pager) {
            EXPECT_EQ(now.pagerNumber, shown.pager);
        }
        if (shown.baseId) {
            EXPECT_EQ(now.baseId, shown.baseId);
        }
        if (shown.multiple) {
            EXPECT_EQ(now.multiple, shown.multiple);
        }
        // The optional is tested for a value, not for truth, so an expected false is still
        // checked.
        if (shown.multipleEnabled) {
            EXPECT_EQ(Get(page, ids::page::kMultiple)->isEnabled(), *shown.multipleEnabled);
        }
        // LogLine is a QString; it is converted so it can be compared with the expected C string.
        if (shown.log) {
            EXPECT_EQ(page.LogLine().toStdString(), shown.log);
        }
    }

    // The user brings the page to a row of the mode table: Mode, Base ID, Multiple where the mode
    // leaves it to the user, then the Pager Number typed.
    void ChooseRow(PagerPage& page, const TorvekModeRow& row) {
        // HME rows start from the mode the page starts in, so the Mode list is left alone for
        // them; any other mode is reached with arrow keys.
        if (std::string(row.mode) != "HME") Run(page, {{Do::Mode, row.mode}});
        Run(page, {{Do::BaseId, row.baseId}});
        // Multiple is picked only when it differs from what the Base ID choice left. On rows that
        // lock it, such as VANTO-SERV 050 already showing "+1", Pick would fail its isEnabled
        // assertion.
        if (page.ReadSettings().multiple != row.multiple) Run(page, {{Do::Multiple, row.multiple}});
        // The Pager Number is typed last, so the capcodes it derives come from the final Base ID
        // and Multiple.
        Run(page, {{Do::Pager, row.pagerNumber}});
    }
    // The expected Multiple is multipleAfter, the text the list shows once the row's form is
    // applied. log is passed on: nullptr skips the check and "" expects an empty line.
    static Shown RowShown(const TorvekModeRow& row, const char* log) {
        return {row.capcodes, row.pagerNumber, row.baseId, row.multipleAfter, row.multipleEnabled, log};
    }

    // SCOPED_TRACE tags any failure with the model and case name; each page is destroyed at the
    // end of its iteration.
    void RunCases(std::initializer_list<Case> cases) {
        for (const Case& row : cases) {
            SCOPED_TRACE(std::string(row.model) + ": " + row.name);
            auto page = Start(row.model);
            Run(*page, row.steps);
            ExpectShown(*page, row.shown);
        }
    }
};

// --- MIRALDOS, PELLWIN, ZUNOVEX --------------------------------------------------------------------

TEST_F(CapcodePages, MiraldosShowsTheWorkedValues) {
    // Base ID "008" with pager 5 shows capcode 2 "0080040" under "+8" (5 × 8 = 40 behind the Base
    // ID) and "0080005" under "+1". Pager 6000 comes down to 5000; under "+8", 1300 comes down to
    // 1249, and 1249 × 8 = 9992 gives "0089992". In the last case the Pager Number is still the
    // page-start "1", so capcode 2 is "0000008".
    RunCases({
        {"008, pager 5, +8",
         "MIRALDOS",
         {{Do::BaseId, "008"}, {Do::Pager, "5"}},
         {{"0089984", "0080040", "0080000", "0089992", "0089999", "0089998", "0708000"}, "5", "008", "+8", true}},
        {"008, pager 5, then +1",
         "MIRALDOS",
         {{Do::BaseId, "008"}, {Do::Pager, "5"}, {Do::Multiple, "+1"}},
         {{"0081248", "0080005", "0080000", "0081249", "0089999", "0089998", "0701000"}, "5", "008", "+1", true}},
        {"000, pager 5",
         "MIRALDOS",
         {{Do::BaseId, "000"}, {Do::Pager, "5"}},
         {{"0009984", "0000040", "0000000", "0009992", "0079992", "0079984", "0708000"}, "5", "000", "+8", false}},
        {"000, pager 2000: five-digit address",
         "MIRALDOS",
         {{Do::Pager, "2000"}},
         {{nullptr, "0016000"}, "2000", "000", "+8", false}},
        {"000, pager 6000 comes down to 5000",
         "MIRALDOS",
         {{Do::Pager, "6000"}},
         {{nullptr, "0040000"}, "5000"}},
        {"008, +8, pager 1300 comes down to 1249",
         "MIRALDOS",
         {{Do::BaseId, "008"}, {Do::Pager, "1300"}},
         {{nullptr, "0089992"}, "1249"}},
        {"008, +1, pager 6000 comes down to 5000",
         "MIRALDOS",
         {{Do::BaseId, "008"}, {Do::Multiple, "+1"}, {Do::Pager, "6000"}},
         {{nullptr, "0085000"}, "5000"}},
        {"000 chosen under +1 keeps the +8 forms",
         "MIRALDOS",
         {{Do::BaseId, "008"}, {Do::Multiple, "+1"}, {Do::BaseId, "000"}},
         {{"0009984", "0000008", "0000000", "0009992", "0079992", "0079984", "0708000"}, "1", "000", "+8", false}},
    });
}

// RunCases sits inside the loop, so each model gets its own fresh pages; the model word in each
// Case puts the model in the trace.
TEST_F(CapcodePages, PellwinAndZunovexShowTheirTable) {
    for (const char* model : {"PELLWIN", "ZUNOVEX"}) {
        RunCases({
            {"000 locks Multiple at +8", model, {{Do::Pager, "3"}}, {{nullptr, "0000024"}, "3", "000", "+8", false}},
            {"012 frees it; +1 row",
             model,
             {{Do::BaseId, "012"}, {Do::Multiple, "+1"}, {Do::Pager, "5"}},
             {{"0121248", "0120005", "0120000", "0121249", "0121244", "0121245", "0701000"}, "5", "012", "+1", true}},
            {"012, +8 row",
             model,
             {{Do::BaseId, "012"}, {Do::Pager, "5"}},
             {{"0129984", "0120040", "0120000", "0129992", "0129952", "0129960", "0708000"}, "5", "012", "+8", true}},
            {"+8 ceiling", model, {{Do::BaseId, "012"}, {Do::Pager, "1300"}}, {{nullptr, "0129992"}, "1249"}},
        });
    }
}

// Choosing the Base ID runs the page's whole derivation (with "+1" also the switch of form); the
// steps before it only bring Base ID, Multiple and Pager Number to where the choice is made.
TEST_F(CapcodePages, BaseIdChoiceGivesTheWorkedCapcodes) {
    // Each script ends by choosing the Base ID again, so the result checked is the derivation that
    // this choice runs, and log "" checks that it leaves the log line empty. The "page start" case
    // has no steps and checks the page as StartPage leaves it.
    RunCases({
        {"008, +8, pager 5",
         "MIRALDOS",
         {{Do::BaseId, "008"}, {Do::Pager, "5"}, {Do::BaseId, "008"}},
         {{"0089984", "0080040", "0080000", "0089992", "0089999", "0089998", "0708000"}, "5", "008", "+8", true, ""}},
        {"008, +1, pager 5",
         "MIRALDOS",
         {{Do::BaseId, "008"}, {Do::Multiple, "+1"}, {Do::Pager, "5"}, {Do::BaseId, "008"}},
         {{"0081248", "0080005", "0080000", "0081249", "0089999", "0089998", "0701000"}, "5", "008", "+1", true, ""}},
        {"000, +8, pager 5",
         "MIRALDOS",
         {{Do::Pager, "5"}, {Do::BaseId, "000"}},
         {{"0009984", "0000040", "0000000", "0009992", "0079992", "0079984", "0708000"}, "5", "000", "+8", false, ""}},
        // Choosing "000" while "+1" shows: Multiple goes to "+8", fixed capcodes stay in the "+8" form.
        {"000 chosen under +1, pager 5",
         "MIRALDOS",
         {{Do::BaseId, "008"}, {Do::Multiple, "+1"}, {Do::Pager, "5"}, {Do::BaseId, "000"}},
         {{"0009984", "0000040", "0000000", "0009992", "0079992", "0079984", "0708000"}, "5", "000", "+8", false, ""}},
        {"000, +8, pager 2000",
         "MIRALDOS",
         {{Do::Pager, "2000"}, {Do::BaseId, "000"}},
         {{"0009984", "0016000", "0000000", "0009992", "0079992", "0079984", "0708000"}, "2000", "000", "+8", false, ""}},
        {"000, +8, pager 5000",
         "MIRALDOS",
         {{Do::Pager, "5000"}, {Do::BaseId, "000"}},
         {{"0009984", "0040000", "0000000", "0009992", "0079992", "0079984", "0708000"}, "5000", "000", "+8", false, ""}},
        {"012, +8, pager 5",
         "PELLWIN",
         {{Do::BaseId, "012"}, {Do::Pager, "5"}, {Do::BaseId, "012"}},
         {{"0129984", "0120040", "0120000", "0129992", "0129952", "0129960", "0708000"}, "5", "012", "+8", true, ""}},
        {"012, +1, pager 5",
         "PELLWIN",
         {{Do::BaseId, "012"}, {Do::Multiple, "+1"}, {Do::Pager, "5"}, {Do::BaseId, "012"}},
         {{"0121248", "0120005", "0120000", "0121249", "0121244", "0121245", "0701000"}, "5", "012", "+1", true, ""}},
        {"000 chosen under +1, pager 5",
         "PELLWIN",
         {{Do::BaseId, "012"}, {Do::Multiple, "+1"}, {Do::Pager, "5"}, {Do::BaseId, "000"}},
         {{"0009984", "0000040", "0000000", "0009992", "0009952", "0009960", "0708000"}, "5", "000", "+8", false, ""}},
        {"012, +1, pager 5",
         "ZUNOVEX",
         {{Do::BaseId, "012"}, {Do::Multiple, "+1"}, {Do::Pager, "5"}, {Do::BaseId, "012"}},
         {{"0121248", "0120005", "0120000", "0121249", "0121244", "0121245", "0701000"}, "5", "012", "+1", true, ""}},
        {"200, +8, pager 1249",
         "ZUNOVEX",
         {{Do::BaseId, "200"}, {Do::Pager, "1249"}, {Do::BaseId, "200"}},
         {{"2009984", "2009992", "2000000", "2009992", "2009952", "2009960", "0708000"}, "1249", "200", "+8", true, ""}},
        // PELLWIN page start: derive, then the mode routine takes Base ID "000" from capcode 2.
        {"page start",
         "PELLWIN",
         {},
         {{"0009984", "0000008", "0000000", "0009992", "0009952", "0009960", "0708000"}, "1", "000"}},
    });
}

// Back and forth between the forms; a "+1" pager past 1249 comes down to it when "+8" is chosen.
TEST_F(CapcodePages, MultipleChangeMovesTheFixedCapcodesBetweenForms) {
    // One page goes from "+8" to "+1" and back, and the fixed capcodes must return to the same
    // "+8" values; capcodes 5 and 6 show "0089999" and "0089998" in both forms.
    auto page = Start("MIRALDOS");
    Run(*page, {{Do::BaseId, "008"}, {Do::Pager, "5"}});
    const Capcodes plus8 = {"0089984", "0080040", "0080000", "0089992", "0089999", "0089998", "0708000"};
    ExpectShown(*page, {plus8});
    Run(*page, {{Do::Multiple, "+1"}});
    ExpectShown(*page, {{"0081248", "0080005", "0080000", "0081249", "0089999", "0089998", "0701000"}});
    Run(*page, {{Do::Multiple, "+8"}});
    // Pager 5 is under the "+8" ceiling, so it survives the round trip unchanged.
    ExpectShown(*page, {plus8, "5"});

    // Each row puts a "+1" pager of 1300 on the page, past the "+8" ceiling of 1249, and then
    // switches to "+8".
    struct CeilingCase {
        const char* model;
        const char* base;
        const char* capcode1;
        const char* capcode2Before;
        const char* capcode2After;
        const char* log;  // nullptr: not looked at
    } cases[] = {
        {"MIRALDOS", "008", "0089984", "0081300", "0089992", nullptr},
        {"PELLWIN", "012", "0129984", "0121300", "0129992", "Please confirm Multiple."},
    };
    for (const CeilingCase& row : cases) {
        SCOPED_TRACE(row.model);
        auto ceiling = Start(row.model);
        // The Base ID is chosen again last, so capcode 2 is derived from 1300 in the "+1" form,
        // e.g. "0081300".
        Run(*ceiling, {{Do::BaseId, row.base}, {Do::Multiple, "+1"}, {Do::Pager, "1300"}, {Do::BaseId, row.base}});
        ExpectShown(*ceiling, {{nullptr, row.capcode2Before}, "1300"});
        // The switch brings the Pager Number down to 1249, and capcode 2 follows in the "+8" form
        // ("0089992"); the log line is checked only for PELLWIN.
        Run(*ceiling, {{Do::Multiple, "+8"}});
        // The switch to the "+8" form follows the ceiling.
        ExpectShown(*ceiling, {{row.capcode1, row.capcode2After, nullptr, nullptr, nullptr, nullptr, "0708000"}, "1249",
                               row.base, "+8", std::nullopt, row.log});
    }
}

// Typed capcodes: a Multiple change takes the Pager Number from capcode 2 and leaves capcode 2 as typed.
TEST_F(CapcodePages, MultipleChangeWithTypedCapcodeKeepsCapcode2) {
    // MIRALDOS stays on Base ID "000" (checking the box frees Multiple there): a Pager Number change
    // that recomputed capcode 2 would show 000 in front of it.
    struct TypedCase {
        // Each row starts on Base ID baseId, checks the box, types capcode2, then picks "+1" and
        // then "+8".
        const char* model;
        const char* baseId;
        const char* capcode2;
        // The Pager Number read back from capcode 2 after each Multiple choice. With "0080016",
        // "+1" gives 16 and "+8" gives 16 / 8 = 2. With "0080017", 17 does not divide by 8, so it
        // stays 17 and the log line asks for confirmation.
        const char* pagerUnderPlus1;
        const char* pagerUnderPlus8;
        // The log line expected after "+8"; under "+1" an empty line is expected for every row.
        const char* log;
    } cases[] = {
        {"MIRALDOS", "000", "0080016", "16", "2", ""},
        {"MIRALDOS", "000", "0080017", "17", "17", "Please confirm 'Capcode 2'"},
        {"MIRALDOS", "012", "0089992", "5000", "1249", ""},  // ceilings reach the Pager Number only
        {"TORVEK", "012", "0080016", "16", "2", ""},
        {"TORVEK", "012", "0080017", "17", "17", "Please confirm 'Capcode 2'"},
        {"PELLWIN", "012", "0080016", "16", "2", ""},
        {"PELLWIN", "012", "0080017", "17", "17", "Please confirm 'Capcode'"},
        {"ZUNOVEX", "012", "0080017", "17", "17", "Please confirm 'Capcode'"},
    };
    for (const TypedCase& row : cases) {
        SCOPED_TRACE(std::string(row.model) + " " + row.capcode2);
        auto page = Start(row.model);
        // The box is checked before Capcode2 because that step needs typed capcodes; Multiple is
        // then expected to be enabled even on Base ID "000".
        Run(*page, {{Do::BaseId, row.baseId}, {Do::Box}, {Do::Capcode2, row.capcode2}, {Do::Multiple, "+1"}});
        ExpectShown(*page, {{nullptr, row.capcode2}, row.pagerUnderPlus1, nullptr, "+1", true, ""});
        Run(*page, {{Do::Multiple, "+8"}});
        // capcode 2 must still show the typed text after both Multiple changes.
        ExpectShown(*page, {{nullptr, row.capcode2}, row.pagerUnderPlus8, nullptr, "+8", true, row.log});
    }
}

// After all seven capcodes are typed and the box is unchecked, capcodes 1, 3, 4 and 7 are
// rewritten in the Multiple's form while 2, 5 and 6 keep the typed text.
TEST_F(CapcodePages, MiraldosUncheckingTheBoxRewritesTheFixedCapcodes) {
    // Each value has distinct leading digits, so it can be seen which of them survive; e.g.
    // "0333333" becomes "0330000", which keeps the first three digits.
    const Capcodes typed = {"0111111", "0222222", "0333333", "0444444", "0555555", "0666666", "0777777"};
    struct BoxCase {
        const char* multiple;
        Capcodes shown;
    } cases[] = {
        {"+8", {"0119984", "0222222", "0330000", "0449992", "0555555", "0666666", "0778000"}},
        {"+1", {"0111248", "0222222", "0330000", "0441249", "0555555", "0666666", "0771000"}},
    };
    for (const BoxCase& row : cases) {
        SCOPED_TRACE(row.multiple);
        auto page = Start("MIRALDOS");
        Run(*page, {{Do::BaseId, "008"}, {Do::Multiple, row.multiple}, {Do::Box}});
        // ids::page::kCapcodes holds the seven capcode control ids in order, matched by index to
        // the typed values.
        for (int index = 0; index < 7; ++index) TypeInto(Get<QLineEdit>(*page, ids::page::kCapcodes[index]), typed[size_t(index)]);
        Run(*page, {{Do::Box}});
        // The Pager Number is the page-start "1", since no step typed one.
        ExpectShown(*page, {row.shown, "1", "008", row.multiple, true});
        // Unchecking disables every capcode edit again, while Base ID and Pager Number stay open
        // to the user.
        for (int id : ids::page::kCapcodes) EXPECT_FALSE(Get(*page, id)->isEnabled()) << id;
        EXPECT_TRUE(Get(*page, ids::page::kBaseId)->isEnabled());
        EXPECT_TRUE(Get(*page, ids::page::kPagerNumber)->isEnabled());
    }
    // On Base ID "000" the derived side keeps Multiple locked.
    auto page = Start("MIRALDOS");
    // A fresh page stays on its starting Base ID, where checking the box frees Multiple and
    // unchecking locks it again.
    Run(*page, {{Do::Box}});
    EXPECT_TRUE(Get(*page, ids::page::kMultiple)->isEnabled());
    Run(*page, {{Do::Box}});
    EXPECT_FALSE(Get(*page, ids::page::kMultiple)->isEnabled());
}

// --- TORVEK ----------------------------------------------------------------------------------------

TEST_F(CapcodePages, TorvekShowsEveryModeRow) {
    // Each row of the shared table gets a fresh TORVEK page; the log line is not looked at here.
    for (const TorvekModeRow& row : kTorvekModeRows) {
        SCOPED_TRACE(std::string(row.mode) + " " + row.baseId + " " + row.multiple + " P" + row.pagerNumber);
        auto page = Start("TORVEK");
        // ChooseRow reaches the row the way a user would; RowShown turns the row into the expected
        // page.
        ChooseRow(*page, row);
        ExpectShown(*page, RowShown(row, nullptr));
    }
    // Other Base IDs and Pager Numbers, and the ceilings a typed Pager Number meets.
    RunCases({
        {"VANTO-SERV 050, typing 75 stops at 60",
         "TORVEK",
         {{Do::Mode, "VANTO-SERV"}, {Do::BaseId, "050"}, {Do::Pager, "75"}},
         {{nullptr, "0509060", nullptr, "0509160", "0509260", "0509360"}, "60", "050", "+1", false}},
        {"VANTO-SERV 000, pager 3",
         "TORVEK",
         {{Do::Mode, "VANTO-SERV"}, {Do::Pager, "3"}},
         {{"0079928", "0000024", "0100000", "0000000", "0000000", "0000000", "0708000"}, "3", "000", "+8", false}},
        {"VANTO-MGR 000",
         "TORVEK",
         {{Do::Mode, "VANTO-MGR"}, {Do::Pager, "3"}},
         {{"0900000", "0000024", "0100000", "0000000", "0000000", "0000000", "0708000"}, "3", "000", "+8", false}},
        {"VANTO-DESK 012, +1",
         "TORVEK",
         {{Do::Mode, "VANTO-DESK"}, {Do::BaseId, "012"}, {Do::Multiple, "+1"}, {Do::Pager, "5"}},
         {{"0121248", "0120005", "0120000", "0121249", "0129999", "0129998", "0701000"}, "5", "012", "+1", true}},
        {"HME 010, +1",
         "TORVEK",
         {{Do::BaseId, "010"}, {Do::Multiple, "+1"}},
         {{"0100911", "0100001", "0100000", "0100912", "0100913", "0100914", "0701000"}, "1", "010", "+1", true}},
        {"HME +8 ceiling",
         "TORVEK",
         {{Do::BaseId, "010"}, {Do::Pager, "1300"}},
         {{nullptr, "0109992"}, "1249"}},
    });
}

// Choosing the Base ID derives, then runs the Multiple handler and with it the mode routine: every
// row of the mode table.
TEST_F(CapcodePages, TorvekBaseIdChoiceDerivesEveryModeRow) {
    // The same rows, but the Base ID is chosen again afterwards; that choice must reproduce the
    // row exactly and leave the log line empty.
    for (const TorvekModeRow& row : kTorvekModeRows) {
        SCOPED_TRACE(std::string(row.mode) + " " + row.baseId + " " + row.multiple + " P" + row.pagerNumber);
        auto page = Start("TORVEK");
        ChooseRow(*page, row);
        Run(*page, {{Do::BaseId, row.baseId}});
        ExpectShown(*page, RowShown(row, ""));
    }
    // Page start: the mode routine, then the first Base ID of the HME list.
    RunCases({
        {"page start",
         "TORVEK",
         {},
         {{"0017288", "0010008", "0010000", "0017296", "0017304", "0017312", "0708000"}, "1", "001", "+8", true}},
    });
}

// A Mode choice puts the first Base ID of the new list in front of capcode 2, then runs the mode routine.
TEST_F(CapcodePages, TorvekModeChoiceDerivesFromTheFirstBaseId) {
    // list names the Base ID list that the Base ID combo must hold after the change. boxChecked is
    // also the expected enabled state of every capcode edit, and boxEnabled is the expected
    // enabled state of the box itself.
    struct ModeChangeCase {
        const char* name;
        std::vector<Step> before;  // the page as the new Mode is chosen
        const char* newMode;
        BaseIdList list;
        Shown shown;
        bool boxChecked;
        bool boxEnabled;
    } cases[] = {
        {"HME to VANTO-SERV", {{Do::BaseId, "010"}, {Do::Pager, "5"}}, "VANTO-SERV", BaseIdList::TorvekVanto,
         {{"0079928", "0000040", "0100000", "0000000", "0000000", "0000000", "0708000"}, nullptr, "000", "+8", false},
         false, false},
        {"HME to VANTO-MGR with typed capcodes", {{Do::BaseId, "010"}, {Do::Pager, "5"}, {Do::Box}}, "VANTO-MGR",
         BaseIdList::TorvekVanto,
         {{"0900000", "0000040", "0100000", "0000000", "0000000", "0000000", "0708000"}, nullptr, "000", "+8", false},
         false, false},
        {"VANTO-SERV to HME", {{Do::Mode, "VANTO-SERV"}, {Do::Pager, "5"}}, "HME", BaseIdList::TorvekHme,
         {{"0017288", "0010040", "0010000", "0017296", "0017304", "0017312", "0708000"}, nullptr, "001", "+8", true},
         false, true},
        {"VANTO-SERV 050 to HME", {{Do::Mode, "VANTO-SERV"}, {Do::BaseId, "050"}, {Do::Pager, "7"}}, "HME",
         BaseIdList::TorvekHme,
         {{"0010911", "0010007", "0010000", "0010912", "0010913", "0010914", "0701000"}, nullptr, "001", "+1", true},
         false, true},
        {"HME to VANTO-DESK", {{Do::BaseId, "010"}, {Do::Pager, "5"}}, "VANTO-DESK", BaseIdList::TorvekDesk,
         {{"0009984", "0000040", "0000000", "0009992", "0079992", "0079984", "0708000"}, nullptr, "000", "+8", false},
         false, true},
        {"HME +1 to VANTO-DESK", {{Do::BaseId, "010"}, {Do::Multiple, "+1"}, {Do::Pager, "5"}}, "VANTO-DESK",
         BaseIdList::TorvekDesk,
         {{"0009984", "0000040", "0000000", "0009992", "0079992", "0079984", "0708000"}, nullptr, "000", "+8", false},
         false, true},
        {"HME typed to VANTO-DESK", {{Do::BaseId, "010"}, {Do::Pager, "5"}, {Do::Box}}, "VANTO-DESK",
         BaseIdList::TorvekDesk,
         {{"0009984", "0000040", "0000000", "0009992", "0079992", "0079984", "0708000"}, nullptr, "000", "+8", false},
         true, true},
    };
    for (const ModeChangeCase& row : cases) {
        SCOPED_TRACE(row.name);
        auto page = Start("TORVEK");
        Run(*page, row.before);
        // ModeEntry makes a single choice, so no mode between the old and the new one is passed
        // through on the way.
        Run(*page, {{Do::ModeEntry, row.newMode}});
        ExpectShown(*page, row.shown);
        auto* baseId = Get<QComboBox>(*page, ids::page::kBaseId);
        QStringList entries;
        // The expected entries come from BaseIdEntries and are compared in order with the combo's
        // items.
        for (const std::string& entry : BaseIdEntries(row.list)) entries.append(QString::fromStdString(entry));
        QStringList shownEntries;
        for (int index = 0; index < baseId->count(); ++index) shownEntries.append(baseId->itemText(index));
        EXPECT_EQ(shownEntries, entries);
        // After a Mode change the first entry of the new list must be the current one.
        EXPECT_EQ(baseId->currentIndex(), 0);
        auto* box = Get<QCheckBox>(*page, ids::page::kCapcodeBox);
        EXPECT_EQ(box->isChecked(), row.boxChecked);
        EXPECT_EQ(box->isEnabled(), row.boxEnabled);
        // Capcode edits are enabled exactly when the box is left checked.
        for (int id : ids::page::kCapcodes) EXPECT_EQ(Get(*page, id)->isEnabled(), row.boxChecked) << id;
    }
}

// One page goes through the modes in sequence, with VANTO-DESK repeated after HME. Each round
// clears the box, picks "050", checks the box where it can, then changes Mode with arrow keys.
TEST_F(CapcodePages, TorvekModeChangeStartsFromTheFirstBaseIdAndResetsTheBox) {
    struct ModeCase {
        const char* mode;
        const char* firstBaseId;
        bool boxEnabled;
    } cases[] = {
        {"VANTO-SERV", "000", false}, {"VANTO-MGR", "000", false}, {"VANTO-DESK", "000", true},
        {"HME", "001", true},         {"VANTO-DESK", "000", true},
    };
    auto page = Start("TORVEK");
    auto* box = Get<QCheckBox>(*page, ids::page::kCapcodeBox);
    for (const ModeCase& row : cases) {
        SCOPED_TRACE(row.mode);
        // Clearing the box first means each round's Base ID choice starts from derived capcodes.
        if (box->isChecked()) Run(*page, {{Do::Box}});
        Run(*page, {{Do::BaseId, "050"}});
        if (box->isEnabled()) Run(*page, {{Do::Box}});  // typed capcodes when the Mode changes
        Run(*page, {{Do::Mode, row.mode}});
        EXPECT_EQ(page->ReadSettings().baseId, row.firstBaseId);
        // capcode 2 must begin with the new list's first Base ID, even though the capcodes were
        // typed when the Mode changed.
        EXPECT_EQ(page->ReadSettings().capcodes[1].substr(0, 3), row.firstBaseId);
        EXPECT_EQ(box->isEnabled(), row.boxEnabled);
        // In modes where the box is disabled it must also be unchecked, with every capcode edit
        // disabled.
        if (!row.boxEnabled) {
            EXPECT_FALSE(box->isChecked());
            for (int id : ids::page::kCapcodes) EXPECT_FALSE(Get(*page, id)->isEnabled()) << id;
            EXPECT_TRUE(Get(*page, ids::page::kBaseId)->isEnabled());
        }
    }
}

// --- how the handlers run ---------------------------------------------------------------------------

// Setting the Pager Number from code recomputes capcode 2 before the call returns, even with the same
// text; a list entry selected from code derives nothing.
TEST_F(CapcodePages, PagerNumberFromCodeRecomputesAtOnceListsFromCodeDoNot) {
    // A Base ID of "012" is chosen as a user would, then the Pager Number is set from code;
    // capcode 2 "0120040" must be there at once, with no event loop run in between.
    for (const char* model : {"MIRALDOS", "TORVEK", "PELLWIN", "ZUNOVEX"}) {
        SCOPED_TRACE(model);
        auto page = Start(model);
        Pick(Get<QComboBox>(*page, ids::page::kBaseId), "012");
        page->SetPagerNumber("5");
        ExpectShown(*page, {{nullptr, "0120040"}, "5"});

        auto* multiple = Get<QComboBox>(*page, ids::page::kMultiple);
        const PagerSettings before = page->ReadSettings();
        // Both lists are changed with setCurrentIndex only, with no activated signal, so the
        // capcodes must stay as they were.
        Get<QComboBox>(*page, ids::page::kBaseId)->setCurrentIndex(Get<QComboBox>(*page, ids::page::kBaseId)->findText("050"));
        multiple->setCurrentIndex(multiple->findText("+1"));
        EXPECT_EQ(page->ReadSettings().capcodes, before.capcodes);

        page->SetPagerNumber("5");  // same text: still recomputed, from the lists as they now stand
        // The recomputation picks up the lists as they now stand: Base ID "050" with "+1" and
        // pager 5 gives "0500005".
        ExpectShown(*page, {{nullptr, "0500005"}, "5", "050", "+1"});
        multiple->setCurrentIndex(multiple->findText("+8"));
        page->SetPagerNumber("1300");  // the ceiling is applied before the call returns
        // 1249 under "+8" behind "050" gives "0509992".
        ExpectShown(*page, {{nullptr, "0509992"}, "1249"});
    }
}

// With read filling on, "75" is kept ("0509075") where VANTO-SERV 050 otherwise stops at 60.
// Setting the same text after read filling is turned off is recomputed, and the ceiling then
// applies.
TEST_F(CapcodePages, ReadFillingHoldsOffTheTorvekCeilings) {
    auto page = Start("TORVEK");
    Run(*page, {{Do::Mode, "VANTO-SERV"}, {Do::BaseId, "050"}});
    page->Shown()->SetReadFilling(true);
    page->SetPagerNumber("75");
    ExpectShown(*page, {{nullptr, "0509075"}, "75"});
    page->Shown()->SetReadFilling(false);
    page->SetPagerNumber("75");
    ExpectShown(*page, {{nullptr, "0509060"}, "60"});
}

// Three pages: derived capcodes, typed capcodes, and TORVEK with the page disabled. The first two
// also check that RunAfterWrite clears the just-written flag that the test set.
TEST_F(CapcodePages, ClosingDerivationOfWrite) {
    // Derived capcodes: the next pager's capcodes in the form of the Multiple.
    auto derived = Start("MIRALDOS");
    Run(*derived, {{Do::BaseId, "008"}, {Do::Multiple, "+1"}});
    // Set from code rather than typed; the closing derivation then works from "6", giving capcode
    // 2 "0080006" in the "+1" form.
    Get<QLineEdit>(*derived, ids::page::kPagerNumber)->setText("6");
    derived->Shown()->SetJustWritten(true);
    derived->Shown()->RunAfterWrite();
    ExpectShown(*derived, {{"0081248", "0080006", "0080000", "0081249", "0089999", "0089998", "0701000"}, "6"});
    EXPECT_FALSE(derived->Shown()->JustWritten());

    // Typed capcodes after a write with Increase "+1": capcode 2 is brought to seven digits.
    auto typed = Start("MIRALDOS");
    // Only four digits are typed into capcode 2.
    Run(*typed, {{Do::Box}, {Do::Capcode2, "0085"}});
    typed->Shown()->SetJustWritten(true);
    typed->Shown()->RunAfterWrite();
    ExpectShown(*typed, {{nullptr, "0080085"}});
    EXPECT_FALSE(typed->Shown()->JustWritten());

    // TORVEK: the closing derivation leaves the page enabled.
    auto torvek = Start("TORVEK");
    Run(*torvek, {{Do::BaseId, "010"}, {Do::Multiple, "+1"}});
    // The page is disabled before the run, and JustWritten is not set here, so only the
    // re-enabling and the derived capcodes are checked.
    torvek->SetPageEnabled(false);
    torvek->Shown()->RunAfterWrite();
    EXPECT_TRUE(torvek->PageEnabled());
    // The Pager Number is still the page-start 1, so under "+1" capcode 2 is "0100001".
    ExpectShown(*torvek, {{"0100911", "0100001", "0100000", "0100912", "0100913", "0100914", "0701000"}});
}

// --- checks, shown on the page ----------------------------------------------------------------------

struct CheckCase {
    const char* model;
    CheckAction action;
    // Set with setText, not typed, so TypeInto's enabled assertion does not apply.
    std::vector<std::pair<int, QString>> edits;  // control id and text, put in from code
    // When true, the box is checked first so that capcode texts are taken as typed.
    bool typedCapcodes;
    const char* message;  // "" = every check passes
};

// Each case starts a fresh page, optionally checks the box, applies the edits, and puts "before"
// on the log line as a marker to show whether Check wrote a line.
TEST_F(CapcodePages, ChecksReadThePageAndShowTheFirstFailure) {
    const QString nonAscii = QString::fromUtf8("Caf\xC3\xA9");
    // Characters without a byte of their own must not slip through as a stand-in such as '?'.
    const QString korean = QString::fromUtf8("\xEA\xB0\x80 1");
    const QString beyondTheBasicPlane = QString::fromUtf8("T\xF0\x9F\x8D\xBD");
    // Messages are compared exactly and differ by model and action, e.g. ZUNOVEX shows 'Pager
    // number' for WRITE and 'Pager Number' for SAVE.
    const CheckCase cases[] = {
        {"MIRALDOS", CheckAction::Write, {}, false, ""},
        {"MIRALDOS", CheckAction::Save, {{ids::page::kLocationNumber, "A-1 #2"}}, false, ""},
        {"MIRALDOS", CheckAction::Save, {{ids::page::kFrequency, "457.575"}}, false, "Enter contents 'Frequency'."},
        {"TORVEK", CheckAction::Write, {{ids::page::kFrequency, "457.57"}}, false, "Enter contents 'Frequency'."},
        {"PELLWIN", CheckAction::Save, {{ids::page::kFrequency, "4199999"}}, false, "Please confirm 'frequency Number'"},
        {"PELLWIN", CheckAction::Write, {{ids::page::kFrequency, "4700000"}, {ids::page::kPagerNumber, "0010"}}, false, ""},
        {"TORVEK", CheckAction::Save, {{ids::page::kFrequency, "4700001"}, {ids::page::kPagerNumber, ""}}, false, "Please confirm 'frequency Number'"},
        {"TORVEK", CheckAction::Write, {{ids::page::kFrequency, "4700001"}, {ids::page::kPagerNumber, ""}}, false, "Enter contents 'Pager Number'."},
        {"ZUNOVEX", CheckAction::Write, {{ids::page::kPagerNumber, ""}}, false, "Enter contents 'Pager number'."},
        {"ZUNOVEX", CheckAction::Save, {{ids::page::kPagerNumber, ""}}, false, "Enter contents 'Pager Number'."},
        {"MIRALDOS", CheckAction::Write, {{ids::page::kPagerNumber, "000"}}, false, "Please confirm 'Pager Number' - Unable to enter '000'"},
        {"MIRALDOS", CheckAction::Save, {{ids::page::kCapcode2, "0060016"}}, true, "Please confirm 'Capcode 2' -8 "},
        {"MIRALDOS", CheckAction::Write, {{ids::page::kCapcode2, "0060016"}}, true, "Please confirm 'Capcode 2'"},
        {"PELLWIN", CheckAction::Write, {{ids::page::kCapcode2, "2010016"}}, true, "Please confirm 'Capcode 2'"},
        {"MIRALDOS", CheckAction::Save, {{ids::page::kCapcode4, "009992"}}, true, "Enter contents 'Capcode 4'"},
        {"TORVEK", CheckAction::Write, {{ids::page::kCapcode3, "0010004"}}, true,
         "Please confirm 'Capcode 3' - It is not a multiple of 8."},
        {"PELLWIN", CheckAction::Save, {{ids::page::kLocationNumber, nonAscii}}, false,
         "Please confirm 'Location Number' - Only alphabet or number"},
        {"ZUNOVEX", CheckAction::Write, {{ids::page::kLocationNumber, nonAscii}}, false,
         "Please confirm 'Location Number' - Only alphabet or number"},
        {"TORVEK", CheckAction::Write, {{ids::page::kLocationNumber, korean}}, false,
         "Please confirm 'Location Number' - Only alphabet or number"},
        {"MIRALDOS", CheckAction::Save, {{ids::page::kLocationNumber, beyondTheBasicPlane}}, false,
         "Please confirm 'Location Number' - Only alphabet or number"},
    };
    for (const CheckCase& row : cases) {
        SCOPED_TRACE(std::string(row.model) + (row.action == CheckAction::Write ? " WRITE " : " SAVE ") + row.message);
        auto page = Start(row.model);
        if (row.typedCapcodes) Run(*page, {{Do::Box}});
        for (const auto& [id, text] : row.edits) Get<QLineEdit>(*page, id)->setText(text);
        page->ShowLogLine("before");
        const PagerSettings before = page->ReadSettings();

        // Check returns nullopt when every check passes; value_or maps that to the "" of the
        // table.
        const std::optional<std::string> message = page->Shown()->Check(row.action);
        EXPECT_EQ(message.value_or(""), row.message);
        // A failing check puts its message on the log line; a passing one leaves the "before"
        // marker in place.
        EXPECT_EQ(page->LogLine().toStdString(), *row.message ? row.message : "before");
        const PagerSettings after = page->ReadSettings();
        EXPECT_EQ(after.capcodes, before.capcodes);  // the checks only read
        // Pager Number and Frequency, like the capcodes, must be unchanged by the checks.
        EXPECT_EQ(after.pagerNumber, before.pagerNumber);
        EXPECT_EQ(after.frequency, before.frequency);
    }
}

}  // namespace
