#include "pager/Pages.h"

CTAB3::CTAB3(PageHost& host, QWidget* parent) : CTAB3(host, PellwinTable(), parent) {}

CTAB3::CTAB3(PageHost& host, const PageTable& table, QWidget* parent) : PagerPage(host, table, parent) {}

void CTAB3::BaseIdSelected() {
    DeriveCapcodes();
    if (!CapcodeBoxChecked()) SwitchCapcodeForm();
    UpdateCapcode2();
}

// The Mode list holds "none" and stays disabled; a choice would run the mode routine.
void CTAB3::ModeSelected() { ApplyMode(); }
