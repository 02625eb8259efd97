#include <QDialog>

#include "app/MainWindow.h"
#include "app/Prompts.h"

// The log viewer; its password and day list come later.
void CQUENLARKDlg::OpenLogViewer() {
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("138"));
    dialog->setWindowTitle(QStringLiteral("::: QUENLARK LOG :::"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    logViewer = dialog;
    prompts::RunModal(*dialog);
}
