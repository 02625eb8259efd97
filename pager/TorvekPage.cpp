#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "pager/Pages.h"

CTAB2::CTAB2(CQUENLARKDlg& mainWindow, QWidget* parent) : PagerPage(mainWindow, TorvekTable(), parent) {}

BaseIdRule CTAB2::CurrentBaseIdRule() const { return TorvekBaseIdRule(Selected(ui.mode).toStdString()); }

void CTAB2::RebuildBaseIdList() {
    ui.baseId->clear();
    FillList(ui.baseId, BaseIdEntries(CurrentBaseIdRule()));
}

void CTAB2::BaseIdSelected() {
    DeriveCapcodes();
    MultipleChanged();
}

// The Mode-change handler: a new list, capcode 2 pointing at its first entry, then the mode routine.
void CTAB2::ModeSelected() {
    ui.baseId->clear();
    ui.writeCounter->clear();
    const QString mode = Selected(ui.mode);
    const QString prefix = mode == QLatin1String(kModeHme.data()) ? QStringLiteral("001") : QStringLiteral("000");
    SetCapcode(2, prefix + Capcode(2).mid(3));
    if (mode == QLatin1String(kModeVantoServ.data()) || mode == QLatin1String(kModeVantoMgr.data())) {
        ui.capcodeBox->setChecked(false);
        SetCapcodeBoxAllowed(false);
    }
    ApplyMode();
    if (!CapcodeBoxChecked()) SwitchCapcodeForm();
}

// The mode routine: the Base ID list of the Mode, the entry of capcode 2's prefix, then derive.
void CTAB2::ApplyMode() {
    const std::string mode = Selected(ui.mode).toStdString();
    RebuildBaseIdList();
    const int entry = BaseIdEntryIndex(CurrentBaseIdRule(), Capcode(2).left(3).toInt());
    ui.baseId->setCurrentIndex(entry >= 0 ? entry : 0);
    if (TorvekModeEnablesCapcodeBox(mode)) SetCapcodeBoxAllowed(true);
    ui.multiple->setEnabled(PageEnabled() && !MultipleLocked(MultipleRule::TorvekModes, PageEnabled(), mode,
                                                             Capcode(2).toStdString(), Selected(ui.baseId).toStdString()));
    if (!readFilling) ApplyCapcodeBoxRule();
    DeriveCapcodes();
}
