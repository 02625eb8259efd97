/*
 * Routes every message box, file chooser and modal run through one process-wide Responder when one
 * is set; otherwise it builds and executes the real Qt dialog on the spot.
 */
#include "app/Prompts.h"

#include <QDialog>
#include <QFileDialog>

namespace prompts {
namespace {
// This is a function-local static that stays null until SetResponder; passing null brings back the
// real dialogs.
Responder*& Current() {
    static Responder* responder = nullptr;
    return responder;
}
}  // namespace

void SetResponder(Responder* responder) { Current() = responder; }

QMessageBox::StandardButton Message(QWidget* parent, const QString& text, const QString& caption,
                                    QMessageBox::StandardButtons buttons) {
    if (Current()) return Current()->Message(parent, text, caption, buttons);
    QMessageBox box(QMessageBox::NoIcon, caption, text, buttons, parent);
    // With standard buttons, exec returns the button pressed, so the cast gives that button back.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QString SaveFileName(QWidget* parent, const FileRequest& request) {
    if (Current()) return Current()->SaveFileName(parent, request);
    QFileDialog dialog(parent, QString(), QString(), request.filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // The overwrite question is the dialog's own (on by default).
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
}

QStringList OpenFileNames(QWidget* parent, const FileRequest& request) {
    if (Current()) return Current()->OpenFileNames(parent, request);
    QFileDialog dialog(parent, QString(), QString(), request.filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // Cancelling gives an empty list.
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

int RunModal(QDialog& dialog) {
    if (Current()) return Current()->RunModal(dialog);
    return dialog.exec();
}

}  // namespace prompts
