#pragma once
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QWidget;

// Every question the program puts to the user goes through one of these functions, so that a
// test can answer for the user through the window that asks (Host). Without a responder the real
// dialogs run.
namespace prompts {

struct FileRequest {
    QString filter;         // "Text Files (*.txt)"
    QString defaultSuffix;  // "txt"
    QString initialName;    // in the name field when the dialog opens: "*.txt"
};

class Responder {
public:
    virtual ~Responder() = default;
    virtual QMessageBox::StandardButton Message(QWidget* parent, const QString& text, const QString& caption,
                                                QMessageBox::StandardButtons buttons) = 0;
    // Empty when the user cancels.
    virtual QString SaveFileName(QWidget* parent, const FileRequest& request) = 0;
    virtual QStringList OpenFileNames(QWidget* parent, const FileRequest& request) = 0;
    // Runs (or stands in for) a modal dialog; returns its result code.
    virtual int RunModal(QDialog& dialog) = 0;
    // A message the caller does not wait for; `closed` runs once the user has dismissed it.
    virtual void Notice(QWidget* parent, const QString& text, std::function<void()> closed) {
        Message(parent, text, QString(), QMessageBox::Ok);
        if (closed) closed();
    }
};

// A window that may answer for its user: the prompts of its widgets and dialogs (any widget
// whose parents lead to it) go to its responder when it has one; without one the real dialogs run.
class Host {
public:
    virtual Responder* PromptResponder() const = 0;

protected:
    ~Host() = default;
};

QMessageBox::StandardButton Message(QWidget* parent, const QString& text, const QString& caption = QString(),
                                    QMessageBox::StandardButtons buttons = QMessageBox::Ok);
QString SaveFileName(QWidget* parent, const FileRequest& request);
QStringList OpenFileNames(QWidget* parent, const FileRequest& request);
int RunModal(QDialog& dialog);
// Shows the box and returns at once: the window stays blocked for the user, not for the program.
void Notice(QWidget* parent, const QString& text, std::function<void()> closed);
// Shows the box and returns at once, leaving the window free: advice that the user may act on
// later, beside what they do next. Always the real box: it never holds anything up.
void Inform(QWidget* parent, const QString& text);

}  // namespace prompts
