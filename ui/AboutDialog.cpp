/*
 * Builds the About box from template coordinates: the caption and 9-point font are set first so
 * DialogLayout measures the right font, then the icon, the version text and a default OK button
 * that accepts are placed, and the dialog is fixed at 170 by 62 units. AboutEntryText gives the
 * menu label.
 */
#include "ui/AboutDialog.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include "ui/ControlIds.h"
#include "ui/DialogLayout.h"

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    SetUpTemplateDialog(this, ids::kAboutDialog, QStringLiteral("QUENLARK Version"), 9);
    DialogLayout layout(this);
    auto* icon = layout.Static(ids::about::kIcon, QString(), 14, 14, 21, 20);
    // The icon is drawn at the pixel size the label was just given, so it fills its template
    // rectangle.
    icon->setPixmap(QIcon(QStringLiteral(":/icon.png")).pixmap(icon->size()));
    layout.Static(0, QStringLiteral("QUENLARK, version 5.3"), 42, 14, 114, 8);
    auto* ok = layout.Button(ids::kOk, QString::fromUtf8("확인"), 113, 41, 50, 14);
    ok->setDefault(true);
    ok->setFocus();
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    setFixedSize(layout.X(170), layout.Y(62));
}

QString AboutEntryText() { return QString::fromUtf8("QUENLARK 정보(&A)..."); }
