// The window's page is a view of its page model: after the calls of READ, WRITE, LOAD and the
// user's choices on the model, every control shows what the model holds, and what may be used.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "protocol/SettingsTextFile.h"
#include "ui/pages/PageText.h"
#include "PageFixture.h"

namespace {

// WRITE's move to the next pager (its number and Base ID entry from capcode 2, then plus one) and
// its closing derivation.
void WriteNext(PageModel& page, int pager, int baseIdEntry) {
    // Builds the step WRITE takes after a pager. The pager number goes in as text and plusOne and
    // advanceWriteCounter are both set, so the move also asks for the write counter to step.
    // RunAfterWrite then derives from what MoveToNextPager left, which is why it comes second.
    NextPager next;
    next.pagerNumber = std::to_string(pager);
    next.baseIdEntry = baseIdEntry;
    next.plusOne = true;
    next.advanceWriteCounter = true;
    page.MoveToNextPager(next, true);
    page.RunAfterWrite();
}

// READ's TORVEK fill of a page in `mode`.
void TorvekRead(PageModel& page, const std::string& mode, const std::string& baseId, const std::string& pager,
                const std::string& capcode2, const std::string& multiple) {
    // Mode is set first together with its Base ID list, so the Base ID below is looked up in the
    // list of this Mode. In TorvekUnknownModeAndBaseId the Mode is not in the list, the old list
    // stays, and "250" matches no entry.
    page.SelectModeWithItsBaseIdList(mode);
    // Every field write, and ApplyModeEnabling at the end, sit between SetReadFilling(true) and
    // SetReadFilling(false). The enabling is therefore worked out from the filled values while
    // READ filling is still on.
    page.SetReadFilling(true);
    page.SetField(PageField::BaseId, baseId);
    // Capcodes 1 and 3 to 7 all get the same text. Capcode 2 is written only after the Pager
    // Number, so the value the caller passes is the one it ends with.
    for (int number : {1, 3, 4, 5, 6, 7}) page.SetCapcode(number, "0089999");
    page.SetField(PageField::PagerNumber, pager);
    page.SetCapcode(2, capcode2);
    page.SetField(PageField::Multiple, multiple);
    page.ApplyModeEnabling();
    page.SetReadFilling(false);
}

// A settings text file of `model` for the page to load first.
std::string FileOf(const char* model, const std::function<void(PagerSettings&)>& change) {
    // Starts from ValidPage and sets the voice message to "none" before the caller's change. A
    // case that sets its own voice message, such as MiraldosLoadThenWrite, therefore wins over
    // that "none".
    PagerSettings page = ValidPage(model);
    page.voiceMessage = "none";
    change(page);
    // The result of ModelFromWord is dereferenced without a check, so `model` must be one of the
    // model words it knows.
    return ComposeSettingsTextFile(*ModelFromWord(model), page);
}

// One parameterised case: the name that becomes the test name suffix, the model word for Start,
// the calls made on the page model, and an optional settings file text.
struct PageCase {
    const char* name;
    const char* model;
    std::function<void(PageModel&)> calls;
    std::string file = {};  // loaded before the calls when given
};

// Makes gtest print just the case name when a case fails, instead of the struct's bytes, which
// include the std::function.
void PrintTo(const PageCase& c, std::ostream* out) { *out << c.name; }

// An empty `calls` checks the page right after Start, or right after LOAD when a file is given.
// The comma between two WriteNext calls runs them left to right, so the second pager step follows
// the first.
const std::vector<PageCase> kCases = {
    {"MiraldosStart", "MIRALDOS", {}},
    {"TorvekStart", "TORVEK", {}},
    {"PellwinStart", "PELLWIN", {}},
    {"ZunovexStart", "ZUNOVEX", {}},
    {"MiraldosNextPagers", "MIRALDOS", [](PageModel& p) { WriteNext(p, 1, 1), WriteNext(p, 2, 1); }},
    {"MiraldosWrongModelRead", "MIRALDOS", [](PageModel& p) { WriteNext(p, 1, 1), p.ResetWriteCounter(); }},
    {"TorvekHmeNextPagers", "TORVEK", [](PageModel& p) { WriteNext(p, 1, 0), WriteNext(p, 2, 0); }},
    {"TorvekVantoServRead", "TORVEK", [](PageModel& p) { TorvekRead(p, "VANTO-SERV", "008", "12", "0080096", "+8"); }},
    {"TorvekVantoDeskReadThenWrite", "TORVEK",
     [](PageModel& p) {
         TorvekRead(p, "VANTO-DESK", "000", "3", "0000003", "+1");
         WriteNext(p, 3, 0);
     }},
    // A Mode outside the list keeps the Base ID list; a Base ID outside it selects nothing.
    {"TorvekUnknownModeAndBaseId", "TORVEK", [](PageModel& p) { TorvekRead(p, "VANTO-XX", "250", "4", "2500032", "+8"); }},
    // The mode routine rebuilds the Base ID list of the Mode shown.
    {"TorvekModeRoutine", "TORVEK",
     [](PageModel& p) {
         p.SetField(PageField::Mode, "VANTO-DESK");
         p.RunModeRoutine();
         p.SelectBaseIdEntry(5);
     }},
    {"PellwinRead", "PELLWIN",
     [](PageModel& p) {
         p.SetField(PageField::Mode, "none");
         p.SetField(PageField::BaseId, "000");
         p.RunModeRoutine();
         p.LockBaseIdAndPagerNumber();
         p.SetField(PageField::Alert, "Beep Only");
         p.SetField(PageField::AlertTime, "360 sec");
         p.SetField(PageField::PagerNumber, "3");
     }},
    {"ZunovexUnknownListTexts", "ZUNOVEX",
     [](PageModel& p) {
         p.SetField(PageField::Alert, "Bogus");
         p.SetField(PageField::BaudRate, "9600 Bps");
         WriteNext(p, 7, 8);
     }},
    {"TorvekLoadVantoDeskThenWrite", "TORVEK", [](PageModel& p) { WriteNext(p, 3, 0); },
     FileOf("TORVEK",
            [](PagerSettings& s) {
                s.systemMode = "VANTO-DESK";
                s.baseId = "000";
                s.pagerNumber = "3";
                s.multiple = "+1";
            })},
    {"TorvekLoadVantoMgr", "TORVEK", {}, FileOf("TORVEK", [](PagerSettings& s) { s.systemMode = "VANTO-MGR"; })},
    {"MiraldosLoadThenWrite", "MIRALDOS", [](PageModel& p) { WriteNext(p, 5, 1); },
     FileOf("MIRALDOS", [](PagerSettings& s) { s.voiceMessage = "Please come to the reception desk."; })},
    // The user's choices: a Mode with its list and the box it locks; the box opening the capcodes.
    {"TorvekVantoServChosen", "TORVEK", [](PageModel& p) { p.Choose(PageField::Mode, "VANTO-SERV"); }},
    {"PellwinCapcodeBoxClicked", "PELLWIN",
     [](PageModel& p) {
         p.ClickCapcodeBox(true);
         p.SetCapcode(2, "0120077");
     }},
    {"ZunovexExchangeRunning", "ZUNOVEX", [](PageModel& p) { p.SetPageEnabled(false); }},
    {"PellwinLoadBaseIdOutsideTheList", "PELLWIN", {}, FileOf("PELLWIN", [](PagerSettings& s) { s.baseId = "250"; })},
};

// What the controls show, read from the controls alone.
PagerSettings ControlsOf(const PagerPage& page) {
    // A combo with no current index (-1) reads as an empty string, not as its edit text. A Base ID
    // outside the list therefore compares as nothing chosen.
    auto list = [&page](int id) {
        const auto* box = ControlById<QComboBox>(&page, id);
        return PageBytes(box->currentIndex() < 0 ? QString() : box->currentText());
    };
    auto edit = [&page](int id) { return PageBytes(ControlById<QLineEdit>(&page, id)->text()); };
    PagerSettings shown;
    // The seven capcode edits fill capcodes[0] to capcodes[6] in the order of
    // ids::page::kCapcodes.
    for (int number = 0; number < 7; ++number) shown.capcodes[size_t(number)] = edit(ids::page::kCapcodes[number]);
    shown.manualCapcodes = ControlById<QCheckBox>(&page, ids::page::kCapcodeBox)->isChecked();
    shown.baseId = list(ids::page::kBaseId);
    shown.pagerNumber = edit(ids::page::kPagerNumber);
    shown.increase = list(ids::page::kIncrease);
    shown.writeCounter = list(ids::page::kWriteCounter);
    shown.baudRate = list(ids::page::kBaudRate);
    shown.frequency = edit(ids::page::kFrequency);
    shown.serialNumber = edit(ids::page::kSerialNumber);
    shown.systemMode = list(ids::page::kMode);
    shown.multiple = list(ids::page::kMultiple);
    shown.alert = list(ids::page::kAlert);
    shown.alertTime = list(ids::page::kAlertTime);
    shown.locationNumber = edit(ids::page::kLocationNumber);
    shown.voiceMessage = list(ids::page::kVoiceMessage);
    return shown;
}

bool Enabled(const PagerPage& page, int id) { return ControlById(&page, id)->isEnabled(); }

class PageView : public PageFixture, public ::testing::WithParamInterface<PageCase> {
protected:
    // The responder is attached before each case, so LOAD's prompt for a file is answered from
    // responder.openFilesAnswer.
    void SetUp() override { window.promptResponder = &responder; }
    RecordingResponder responder;
};

TEST_P(PageView, ShowsItsModel) {
    const PageCase& c = GetParam();
    const std::unique_ptr<PagerPage> window = Start(c.model);
    PageModel& model = *window->Shown();

    // LOAD runs before the case's calls. If its log line is not "Successfully Load" the test
    // stops, so nothing is compared against a model that never loaded.
    if (!c.file.empty()) {
        folder.WriteFile("page.txt", c.file);
        responder.openFilesAnswer = {QString::fromStdString(folder.Path() + "/page.txt")};
        window->OnLoad();
        ASSERT_EQ(window->LogLine(), "Successfully Load");
    }
    if (c.calls) c.calls(model);
    // A log line and a progress value are set last through the model, so the check covers the
    // view's LOG line and progress bar following the model too.
    model.ShowLogLine("shown");
    model.SetProgress(42);

    const PagerSettings shown = ControlsOf(*window);
    // Both sides go through ComposeSettingsTextFile for the model's own model, so every field the
    // file writes is compared in a single string. For example, a Base ID that is not selected
    // shows as empty on the controls' side.
    EXPECT_EQ(ComposeSettingsTextFile(model.Model(), shown), ComposeSettingsTextFile(model.Model(), model.Settings()));
    // The write counter and the CAPCODE box state are also compared field by field.
    EXPECT_EQ(shown.writeCounter, model.Settings().writeCounter);
    EXPECT_EQ(shown.manualCapcodes, model.Settings().manualCapcodes);
    const auto* baseIds = ControlById<QComboBox>(window.get(), ids::page::kBaseId);
    // The count is asserted first, so the loop below never indexes past the model's entries.
    ASSERT_EQ(baseIds->count(), int(model.BaseIdEntries().size()));
    for (int entry = 0; entry < baseIds->count(); ++entry)
        EXPECT_EQ(PageBytes(baseIds->itemText(entry)), model.BaseIdEntries()[size_t(entry)]) << entry;

    // Capcode 2's edit is checked against the enabling of all capcodes, and the WRITE button
    // against `rest`.
    const PageEnabling& enabling = model.Enabling();
    EXPECT_EQ(Enabled(*window, ids::page::kCapcode2), enabling.capcodes);
    EXPECT_EQ(Enabled(*window, ids::page::kCapcodeBox), enabling.capcodeBox);
    EXPECT_EQ(Enabled(*window, ids::page::kBaseId), enabling.baseId);
    EXPECT_EQ(Enabled(*window, ids::page::kPagerNumber), enabling.pagerNumber);
    EXPECT_EQ(Enabled(*window, ids::page::kMode), enabling.mode);
    EXPECT_EQ(Enabled(*window, ids::page::kMultiple), enabling.multiple);
    EXPECT_EQ(Enabled(*window, ids::page::kVoiceMessage), enabling.voiceMessage);
    EXPECT_EQ(Enabled(*window, ids::page::kSerialNumber), enabling.serialNumber);
    EXPECT_EQ(Enabled(*window, ids::page::kWrite), enabling.rest);
    EXPECT_EQ(window->LogLine(), "shown");
    EXPECT_EQ(ControlById<QProgressBar>(window.get(), ids::page::kProgress)->value(), 42);
}

// The name lambda turns each case's name into the test name suffix, for example
// Calls/PageView.ShowsItsModel/TorvekModeRoutine.
INSTANTIATE_TEST_SUITE_P(Calls, PageView, ::testing::ValuesIn(kCases), [](const auto& info) { return std::string(info.param.name); });

}  // namespace
