#include "ui/pages/PellwinPage.h"

PellwinPage::PellwinPage(PageHost& host, QWidget* parent) : PellwinPage(host, PageTableFor(PagerModel::Pellwin), parent) {}

PellwinPage::PellwinPage(PageHost& host, const PageTable& table, QWidget* parent) : PagerPage(host, table, parent) {}

void PellwinPage::BaseIdSelected() {
    DeriveCapcodes();
    if (!CapcodeBoxChecked()) SwitchCapcodeForm();
    UpdateCapcode2();
}

// The Mode list holds "none" and stays disabled; a choice would run the mode routine.
void PellwinPage::ModeSelected() { ApplyMode(); }
