/*
 * Builds the hidden option dialog. A password group with its field and Enter button sits at the
 * same rectangle as a second, hidden group whose check-box pairs start hidden. PasswordEntry hands
 * each tried text to Reveal, and a match swaps the password controls for the hidden group and that
 * entry's controls. Each pair acts as radio buttons through Choose and writes to the session at
 * once, while Close runs the applyLevel callback before accepting.
 */
#include "ui/OptionDialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <initializer_list>

#include "session/ProgrammerSession.h"
#include "ui/ControlIds.h"
#include "ui/DialogLayout.h"
#include "ui/PasswordEntry.h"

using namespace ids::option;

namespace {

// What each password reveals; the password group goes in both cases.
struct Reveal {
    const char* password;
    // Ids shown on a match; the two entries' controls share the group's one row, so only one set
    // is ever shown.
    std::initializer_list<int> controls;
};
const Reveal kReveals[] = {
    {"rul", {kDealer, kMaster}},
    {"zarf", {kMessageBoxLabel, kEchoOn, kEchoOff}},
};

// Every control either password can reveal, all hidden at opening so nothing shows before a match.
constexpr int kChoiceControls[] = {kMessageBoxLabel, kEchoOn, kEchoOff,
                                   kDealer, kMaster};

}  // namespace

OptionDialog::OptionDialog(ProgrammerSession& session, std::function<void()> applyLevel, QWidget* parent)
    : QDialog(parent), session_(session) {
    SetUpTemplateDialog(this, ids::kOptionDialog, QStringLiteral("Quenlark Option"));
    DialogLayout layout(this);

    auto* passwordGroup = layout.Group(QStringLiteral("PassWord"), 5, 3, 115, 27);
    passwordGroup->setObjectName(IdName(kPasswordGroup));
    auto* field = layout.Edit(kPasswordField, QString(), 18, 15, 55, 12);
    auto* enter = layout.Button(kEnter, QStringLiteral("Enter"), 78, 15, 30, 12);
    auto* close = layout.Button(kClose, QStringLiteral("Close"), 37, 34, 50, 14);
    close->setDefault(true);
    // The Cancel button stays hidden; Escape still rejects through QDialog, which skips
    // applyLevel.
    auto* cancel = layout.Button(kCancel, QStringLiteral("cancel"), 90, 33, 30, 15);
    cancel->hide();
    // Same rectangle as the password group, so showing it replaces that group in place.
    hiddenGroup_ = layout.Group(QStringLiteral("Hidden Option"), 5, 3, 115, 27);
    layout.Static(kMessageBoxLabel, QStringLiteral("MessageBox"), 15, 16, 41, 8);
    auto* on = layout.CheckBox(kEchoOn, QStringLiteral("ON"), 62, 16, 26, 10);
    auto* off = layout.CheckBox(kEchoOff, QStringLiteral("OFF"), 88, 16, 29, 10);
    auto* dealer = layout.CheckBox(kDealer, QStringLiteral("Dealer"), 23, 16, 37, 10);
    auto* master = layout.CheckBox(kMaster, QStringLiteral("Master"), 74, 16, 38, 10);

    // Opening: the choices hidden, each pair showing the session's state.
    hiddenGroup_->hide();
    for (int id : kChoiceControls) ControlById(this, id)->hide();
    on->setChecked(session_.EchoReceived());
    off->setChecked(!session_.EchoReceived());
    dealer->setChecked(session_.Access() == AccessLevel::Dealer);
    // Master is checked for any level other than Dealer, so exactly one box of the pair starts
    // checked.
    master->setChecked(session_.Access() != AccessLevel::Dealer);

    // The entry's QObject parent is the field, so it lives as long as the field; it gets true back
    // only when Reveal matched.
    new PasswordEntry(field, enter, [this](const QString& text) { return Reveal(text); });
    // A check box toggles on every click, so a second click on a checked box would clear it;
    // Choose sets both states again, keeping the clicked box checked.
    connect(on, &QCheckBox::clicked, this, [this, on, off] {
        Choose(on, off);
        session_.SetEchoReceived(true);
    });
    connect(off, &QCheckBox::clicked, this, [this, on, off] {
        Choose(off, on);
        session_.SetEchoReceived(false);
    });
    connect(dealer, &QCheckBox::clicked, this, [this, dealer, master] {
        Choose(dealer, master);
        session_.SetAccessLevel(AccessLevel::Dealer);
    });
    connect(master, &QCheckBox::clicked, this, [this, dealer, master] {
        Choose(master, dealer);
        session_.SetAccessLevel(AccessLevel::Master);
    });
    // A null applyLevel is skipped, and the dialog still closes.
    connect(close, &QPushButton::clicked, this, [this, applyLevel = std::move(applyLevel)] {
        if (applyLevel) applyLevel();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(layout.X(125), layout.Y(52));
    field->setFocus();
}

bool OptionDialog::Reveal(const QString& password) {
    for (const auto& reveal : kReveals) {
        // The comparison is exact and case-sensitive; the first matching entry wins.
        if (password != QLatin1String(reveal.password)) continue;
        for (int id : {kPasswordGroup, kPasswordField, kEnter}) ControlById(this, id)->hide();
        hiddenGroup_->show();
        for (int id : reveal.controls) ControlById(this, id)->show();
        return true;
    }
    // False makes PasswordEntry show its message and clear the field.
    return false;
}

void OptionDialog::Choose(QCheckBox* chosen, QCheckBox* partner) {
    partner->setChecked(false);
    chosen->setChecked(true);
}
