/*
 * Ties a password field and its Enter button to one Try. The button's click and the Return or
 * Enter key in the field both pass the text to the opens callback, and a rejected text brings a
 * message and an empty field.
 */
#include "ui/PasswordEntry.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "ui/Prompts.h"

PasswordEntry::PasswordEntry(QLineEdit* field, QPushButton* enter, std::function<bool(const QString&)> opens)
    : QObject(field), field_(field), opens_(std::move(opens)) {
    field_->setEchoMode(QLineEdit::Password);
    // The filter sees the field's keys before the field does, so Enter can be taken here.
    field_->installEventFilter(this);
    connect(enter, &QPushButton::clicked, this, &PasswordEntry::Try);
}

void PasswordEntry::Try() {
    if (opens_(field_->text())) return;
    prompts::Message(field_->window(), QStringLiteral("Please confirm password."));
    field_->clear();
}

bool PasswordEntry::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            event->accept();
            Try();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
