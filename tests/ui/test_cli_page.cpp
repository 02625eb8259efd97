// The command line's page beside the window's: the same calls of READ, WRITE and LOAD leave the
// same settings on both, so a file read or a next pager written by quenlark-cli is the one the
// window would show.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/SettingsPage.h"
#include "ui/pages/PageCommands.h"
#include "protocol/SettingsTextFile.h"
#include "PageFixture.h"

namespace {

// WRITE's move to the next pager (its number and Base ID entry from capcode 2, then plus one) and
// its closing derivation.
void NextPager(CommandTarget& page, int pager, int baseIdEntry) {
    page.AdvanceWriteCounter();
    page.SetJustWritten();
    page.SetField(PageField::PagerNumber, std::to_string(pager));
    page.SelectBaseIdEntry(baseIdEntry);
    page.SetField(PageField::PagerNumber, std::to_string(pager + 1));
    page.RunAfterWrite();
}

// READ's TORVEK fill of a page in `mode`.
void TorvekRead(CommandTarget& page, const std::string& mode, const std::string& baseId, const std::string& pager,
                const std::string& capcode2, const std::string& multiple) {
    page.SelectModeWithItsBaseIdList(PagerModel::Torvek, mode);
    page.SetReadFilling(true);
    page.SetField(PageField::BaseId, baseId);
    for (int number : {1, 3, 4, 5, 6, 7}) page.SetCapcode(number, "0089999");
    page.SetField(PageField::PagerNumber, pager);
    page.SetCapcode(2, capcode2);
    page.SetField(PageField::Multiple, multiple);
    page.ApplyModeEnabling();
    page.SetReadFilling(false);
}

// A settings text file of `model` for the page to load first.
std::string FileOf(const char* model, const std::function<void(PagerSettings&)>& change) {
    PagerSettings page = ValidPage(model);
    page.voiceMessage = "none";
    change(page);
    return ComposeSettingsTextFile(*ModelFromWord(model), page);
}

struct PageCase {
    const char* name;
    const char* model;
    std::function<void(CommandTarget&)> calls;
    std::string file = {};  // loaded before the calls when given
};

void PrintTo(const PageCase& c, std::ostream* out) { *out << c.name; }

const std::vector<PageCase> kCases = {
    {"MiraldosStart", "MIRALDOS", {}},
    {"TorvekStart", "TORVEK", {}},
    {"PellwinStart", "PELLWIN", {}},
    {"ZunovexStart", "ZUNOVEX", {}},
    {"MiraldosNextPagers", "MIRALDOS", [](CommandTarget& p) { NextPager(p, 1, 1), NextPager(p, 2, 1); }},
    {"MiraldosWrongModelRead", "MIRALDOS", [](CommandTarget& p) { NextPager(p, 1, 1), p.ResetWriteCounter(); }},
    {"TorvekHmeNextPagers", "TORVEK", [](CommandTarget& p) { NextPager(p, 1, 0), NextPager(p, 2, 0); }},
    {"TorvekVantoServRead", "TORVEK", [](CommandTarget& p) { TorvekRead(p, "VANTO-SERV", "008", "12", "0080096", "+8"); }},
    {"TorvekVantoDeskReadThenWrite", "TORVEK",
     [](CommandTarget& p) {
         TorvekRead(p, "VANTO-DESK", "000", "3", "0000003", "+1");
         NextPager(p, 3, 0);
     }},
    // A Mode outside the list keeps the Base ID list; a Base ID outside it selects nothing.
    {"TorvekUnknownModeAndBaseId", "TORVEK", [](CommandTarget& p) { TorvekRead(p, "VANTO-XX", "250", "4", "2500032", "+8"); }},
    // The mode routine rebuilds the Base ID list of the Mode shown.
    {"TorvekModeRoutine", "TORVEK",
     [](CommandTarget& p) {
         p.SetField(PageField::Mode, "VANTO-DESK");
         p.RunModeRoutine();
         p.SelectBaseIdEntry(5);
     }},
    {"PellwinRead", "PELLWIN",
     [](CommandTarget& p) {
         p.SetField(PageField::Mode, "none");
         p.SetField(PageField::BaseId, "000");
         p.RunModeRoutine();
         p.LockBaseIdAndPagerNumber();
         p.SetField(PageField::Alert, "Beep Only");
         p.SetField(PageField::AlertTime, "360 sec");
         p.SetField(PageField::PagerNumber, "3");
     }},
    {"ZunovexUnknownListTexts", "ZUNOVEX",
     [](CommandTarget& p) {
         p.SetField(PageField::Alert, "Bogus");
         p.SetField(PageField::BaudRate, "9600 Bps");
         NextPager(p, 7, 8);
     }},
    {"TorvekLoadVantoDeskThenWrite", "TORVEK", [](CommandTarget& p) { NextPager(p, 3, 0); },
     FileOf("TORVEK",
            [](PagerSettings& s) {
                s.systemMode = "VANTO-DESK";
                s.baseId = "000";
                s.pagerNumber = "3";
                s.multiple = "+1";
            })},
    {"TorvekLoadVantoMgr", "TORVEK", {}, FileOf("TORVEK", [](PagerSettings& s) { s.systemMode = "VANTO-MGR"; })},
    {"MiraldosLoadThenWrite", "MIRALDOS", [](CommandTarget& p) { NextPager(p, 5, 1); },
     FileOf("MIRALDOS", [](PagerSettings& s) { s.voiceMessage = "Please come to the reception desk."; })},
    {"PellwinLoadBaseIdOutsideTheList", "PELLWIN", {}, FileOf("PELLWIN", [](PagerSettings& s) { s.baseId = "250"; })},
};

class CliPage : public PageFixture, public ::testing::WithParamInterface<PageCase> {
protected:
    CliPage() { window.promptResponder = &responder; }
    RecordingResponder responder;
};

TEST_P(CliPage, ShowsWhatTheWindowsPageShows) {
    const PageCase& c = GetParam();
    const PagerModel model = *ModelFromWord(c.model);
    const std::unique_ptr<PagerPage> window = Start(c.model);
    PageCommandTarget windowPage(*window, this->window);
    SettingsPage cliPage(model);

    if (!c.file.empty()) {
        folder.WriteFile("page.txt", c.file);
        responder.openFilesAnswer = {QString::fromStdString(folder.Path() + "/page.txt")};
        window->OnLoad();
        ASSERT_EQ(window->LogLine(), "Successfully Load");
        const SettingsFileLoad load = ParseSettingsTextFile(model, c.file, AccessLevel::Master);
        ASSERT_EQ(load.outcome, LoadOutcome::Loaded);
        cliPage.Load(load.update);
    }
    if (c.calls) {
        c.calls(windowPage);
        c.calls(cliPage);
    }

    const PagerSettings shown = window->ReadSettings();
    EXPECT_EQ(ComposeSettingsTextFile(model, cliPage.Settings()), ComposeSettingsTextFile(model, shown));
    EXPECT_EQ(cliPage.Settings().writeCounter, shown.writeCounter);
}

INSTANTIATE_TEST_SUITE_P(Calls, CliPage, ::testing::ValuesIn(kCases), [](const auto& info) { return std::string(info.param.name); });

}  // namespace
