#include "ui/AboutDialog.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include "ui/DialogLayout.h"

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QString::number(about_ids::kDialog));
    setWindowTitle(QStringLiteral("QUENLARK Version"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QFont dialogFont = font();
    dialogFont.setPointSize(9);
    setFont(dialogFont);
    DialogLayout layout(this);
    auto* icon = layout.Static(about_ids::kIcon, QString(), 14, 14, 21, 20);
    icon->setPixmap(QIcon(QStringLiteral(":/icon.png")).pixmap(icon->size()));
    layout.Static(0, QStringLiteral("QUENLARK, version 5.3"), 42, 14, 114, 8);
    auto* ok = layout.Button(about_ids::kOk, QString::fromUtf8("확인"), 113, 41, 50, 14);
    ok->setDefault(true);
    ok->setFocus();
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    setFixedSize(layout.X(170), layout.Y(62));
}

QString AboutEntryText() { return QString::fromUtf8("QUENLARK 정보(&A)..."); }
