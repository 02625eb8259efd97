/*
 * Builds the select-type dialog. Clicking either radio button records MIRALDOS or PELLWIN in
 * selection_. Select or the hidden OK accepts, and the hidden Cancel rejects. The constructor ends
 * by running OnInitDialog, so a fresh dialog already has MIRALDOS checked and recorded.
 */
#include "ui/SelectTypeDialog.h"

#include <QPushButton>
#include <QRadioButton>

#include "ui/DialogLayout.h"

SelectTypeDialog::SelectTypeDialog(QWidget* parent) : QDialog(parent) {
    SetUpTemplateDialog(this, ids::kSelectTypeDialog, QStringLiteral("::: QUENLARK SELECT TYPE :::"));
    DialogLayout layout(this);
    auto* miraldos = new QRadioButton(QStringLiteral("MIRALDOS"), this);
    miraldos->setObjectName(IdName(ids::selectType::kMiraldos));
    miraldos->setGeometry(layout.Rect(16, 20, 53, 10));
    auto* pellwin = new QRadioButton(QStringLiteral("PELLWIN"), this);
    pellwin->setObjectName(IdName(ids::selectType::kPellwin));
    pellwin->setGeometry(layout.Rect(75, 20, 47, 10));
    auto* select = layout.Button(ids::selectType::kSelect, QStringLiteral("Select"), 42, 38, 50, 14);
    // OK and Cancel are one unit in size and hidden, but they keep their ids and stay wired to
    // accept and reject.
    auto* ok = layout.Button(ids::kOk, QString::fromUtf8("확인"), 0, 0, 1, 1);
    auto* cancel = layout.Button(ids::kCancel, QString::fromUtf8("취소"), 0, 0, 1, 1);
    ok->hide();
    cancel->hide();

    connect(miraldos, &QRadioButton::clicked, this, [this] { selection_ = PagerModel::Miraldos; });
    connect(pellwin, &QRadioButton::clicked, this, [this] { selection_ = PagerModel::Pellwin; });
    connect(select, &QPushButton::clicked, this, &QDialog::accept);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(layout.X(129), layout.Y(66));
    OnInitDialog();
}

void SelectTypeDialog::OnInitDialog() {
    // setChecked does not emit clicked, so the recorded selection is set by hand next; without
    // that it would keep the previous opening's choice.
    ControlById<QRadioButton>(this, ids::selectType::kMiraldos)->setChecked(true);
    selection_ = PagerModel::Miraldos;
}
