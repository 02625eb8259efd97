#include "ui/SelectTypeDialog.h"

#include <QPushButton>
#include <QRadioButton>

#include "ui/DialogLayout.h"

SelectTypeDialog::SelectTypeDialog(QWidget* parent) : QDialog(parent) {
    SetUpTemplateDialog(this, 140, QStringLiteral("::: QUENLARK SELECT TYPE :::"));
    DialogLayout layout(this);
    auto* miraldos = new QRadioButton(QStringLiteral("MIRALDOS"), this);
    miraldos->setObjectName(QStringLiteral("1047"));
    miraldos->setGeometry(layout.Rect(16, 20, 53, 10));
    auto* pellwin = new QRadioButton(QStringLiteral("PELLWIN"), this);
    pellwin->setObjectName(QStringLiteral("1048"));
    pellwin->setGeometry(layout.Rect(75, 20, 47, 10));
    auto* select = layout.Button(1000, QStringLiteral("Select"), 42, 38, 50, 14);
    auto* ok = layout.Button(1, QString::fromUtf8("확인"), 0, 0, 1, 1);
    auto* cancel = layout.Button(2, QString::fromUtf8("취소"), 0, 0, 1, 1);
    ok->hide();
    cancel->hide();

    connect(miraldos, &QRadioButton::clicked, this, [this] { selection_ = "MIRALDOS"; });
    connect(pellwin, &QRadioButton::clicked, this, [this] { selection_ = "PELLWIN"; });
    connect(select, &QPushButton::clicked, this, &QDialog::accept);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(layout.X(129), layout.Y(66));
    OnInitDialog();
}

void SelectTypeDialog::OnInitDialog() {
    ControlById<QRadioButton>(this, 1047)->setChecked(true);
    selection_ = "MIRALDOS";
}
