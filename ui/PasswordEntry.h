#pragma once
#include <QObject>
#include <QString>
#include <functional>

class QLineEdit;
class QPushButton;

// The password stage of the hidden dialogs. The Enter button, or the Enter key while the field has
// the focus (the key then goes no further, so it never reaches the dialog's default button), tries
// the field's text. `opens` says whether the text opened anything; when it did not, the user is
// asked to confirm the password and the field is emptied, as often as the user likes.
class PasswordEntry : public QObject {
public:
    PasswordEntry(QLineEdit* field, QPushButton* enter, std::function<bool(const QString& text)> opens);

    void Try();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* field_;
    std::function<bool(const QString&)> opens_;
};
