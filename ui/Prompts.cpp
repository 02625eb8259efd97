#include "ui/Prompts.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>

namespace prompts {
namespace {
// The program's boxes carry its name as the user knows it, not its file name.
QString BoxTitle(const QString& caption) { return caption.isEmpty() ? QStringLiteral("QUENLARK") : caption; }

// A box that goes when it is closed, for the ones nobody waits for.
QMessageBox* NewBox(QWidget* parent, const QString& text) {
    auto* box = new QMessageBox(QMessageBox::NoIcon, BoxTitle(QString()), text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    return box;
}

// The responder of the first host among `widget` and its parents; nullptr: the real dialogs.
Responder* ResponderFor(const QWidget* widget) {
    for (; widget; widget = widget->parentWidget())
        if (const auto* host = dynamic_cast<const Host*>(widget)) return host->PromptResponder();
    return nullptr;
}

// A name with a wildcard, such as the "*.txt" it opens with, is a filter as in the system's own
// dialogs: the dialog lists what matches and stays open instead of saving a file named "*.txt".
class SaveDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    void accept() override {
        const QStringList files = selectedFiles();
        const QString name = files.isEmpty() ? QString() : QFileInfo(files.first()).fileName();
        if (name.contains(u'*') || name.contains(u'?')) {
            setNameFilter(name);
            return;
        }
        QFileDialog::accept();
    }
};

void Apply(QFileDialog& dialog, const FileRequest& request) {
    dialog.setNameFilter(request.filter);
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.selectFile(request.initialName);  // an empty name leaves the field empty
}
}  // namespace

QMessageBox::StandardButton Message(QWidget* parent, const QString& text, const QString& caption,
                                    QMessageBox::StandardButtons buttons) {
    if (Responder* responder = ResponderFor(parent)) return responder->Message(parent, text, caption, buttons);
    QMessageBox box(QMessageBox::NoIcon, BoxTitle(caption), text, buttons, parent);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QString SaveFileName(QWidget* parent, const FileRequest& request) {
    if (Responder* responder = ResponderFor(parent)) return responder->SaveFileName(parent, request);
    SaveDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    Apply(dialog, request);
    // The overwrite question is the dialog's own (on by default).
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
}

QStringList OpenFileNames(QWidget* parent, const FileRequest& request) {
    if (Responder* responder = ResponderFor(parent)) return responder->OpenFileNames(parent, request);
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    Apply(dialog, request);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

int RunModal(QDialog& dialog) {
    if (Responder* responder = ResponderFor(&dialog)) return responder->RunModal(dialog);
    return dialog.exec();
}

void Notice(QWidget* parent, const QString& text, std::function<void()> closed) {
    if (Responder* responder = ResponderFor(parent)) return responder->Notice(parent, text, std::move(closed));
    auto* box = NewBox(parent, text);
    QObject::connect(box, &QDialog::finished, box, [closed = std::move(closed)] {
        if (closed) closed();
    });
    box->open();
}

void Inform(QWidget* parent, const QString& text) {
    auto* box = NewBox(parent, text);
    box->setWindowModality(Qt::NonModal);
    // Advice names commands to run: the user copies them from here.
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->show();
}

}  // namespace prompts
