/*
 * TORVEK page handlers. Choosing a Base ID derives the capcodes, then reruns the Multiple
 * handling. Choosing a Mode clears both lists, rewrites capcode 2's first three characters, may
 * uncheck and lock the capcode box, and then applies the mode. The capcode text exchange also
 * carries this page's two marks.
 */
#include <QCheckBox>
#include <QComboBox>

#include "ui/pages/PageCommands.h"
#include "ui/pages/TorvekPage.h"
#include "protocol/TorvekModes.h"

TorvekPage::TorvekPage(PageHost& host, QWidget* parent) : PagerPage(host, PageTableFor(PagerModel::Torvek), parent) {}

void TorvekPage::BaseIdSelected() {
    DeriveCapcodes();
    MultipleChanged();
}

// The Mode-change handler: a new list, capcode 2 pointing at its first entry, then the mode routine.
void TorvekPage::ModeSelected() {
    ui.baseId->clear();
    ui.writeCounter->clear();
    const TorvekMode* mode = FindTorvekMode(PageBytes(Selected(ui.mode)));
    // An unknown mode leaves both lists empty and nothing else changed.
    if (!mode) return;
    const bool hme = mode->baseIds == BaseIdList::TorvekHme;
    // For example, "1234567" becomes "0014567" for the HME list and "0004567" otherwise.
    SetCapcode(2, (hme ? QStringLiteral("001") : QStringLiteral("000")) + Capcode(2).mid(3));
    if (mode->boxClearedOnChange) {
        ui.capcodeBox->setChecked(false);
        SetCapcodeBoxAllowed(false);
    }
    ApplyMode();
    if (!CapcodeBoxChecked()) SwitchCapcodeForm();
}

CapcodeTexts TorvekPage::ReadCapcodeTexts() const {
    CapcodeTexts texts = PagerPage::ReadCapcodeTexts();
    texts.readFilling = readFilling != 0;
    texts.multipleChangeRunning = multipleChangeRunning != 0;
    return texts;
}

void TorvekPage::KeepMarks(const CapcodeWrites& writes) {
    PagerPage::KeepMarks(writes);
    // A write without a value for this mark leaves it as it was.
    if (writes.multipleChangeRunning) multipleChangeRunning = *writes.multipleChangeRunning ? 1 : 0;
}
