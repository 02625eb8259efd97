#include <QComboBox>

#include "ui/pages/MiraldosPage.h"

MiraldosPage::MiraldosPage(PageHost& host, QWidget* parent) : PagerPage(host, PageTableFor(PagerModel::Miraldos), parent) {}

void MiraldosPage::BaseIdSelected() {
    UpdateCapcode2();
    DeriveCapcodes();
    if (!CapcodeBoxChecked()) SwitchCapcodeForm();
}

// Only a program chooses in this invisible list; it derives like a Base ID change.
void MiraldosPage::WriteCounterSelected() { DeriveCapcodes(); }
