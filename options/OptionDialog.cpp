#include <QDialog>

#include "app/MainWindow.h"
#include "app/Prompts.h"

// The hidden option dialog; its password and access-level controls come later.
void CQUENLARKDlg::OpenOptionDialog() {
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("137"));
    dialog->setWindowTitle(QStringLiteral("::: QUENLARK OPTION :::"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    optionDialog = dialog;
    prompts::RunModal(*dialog);
}
