#include <QComboBox>

#include "pager/Pages.h"

CTAB1::CTAB1(PageHost& host, QWidget* parent) : PagerPage(host, MiraldosTable(), parent) {}

void CTAB1::BaseIdSelected() {
    UpdateCapcode2();
    DeriveCapcodes();
    if (!CapcodeBoxChecked()) SwitchCapcodeForm();
}

// Only a program chooses in this invisible list; it derives like a Base ID change.
void CTAB1::WriteCounterSelected() { DeriveCapcodes(); }
