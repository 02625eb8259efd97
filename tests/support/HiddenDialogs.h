#pragma once
#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

#include "support/TestSupport.h"

class MainWindow;

// Opens the dialog of a hidden spot (1039 option, 1040 log viewer) with five clicks, as the user
// does, and runs `user` while it is shown; returns the dialog's result.
int WithHiddenDialog(MainWindow& window, RecordingResponder& responder, int spot,
                     const std::function<void(QDialog& dialog)>& user);

// Types `password` into the dialog's password field and presses the Enter key there.
void EnterPassword(QDialog& dialog, const QString& password);

enum class Leave { Close, Escape };

// The option dialog as a technician uses it: the password, a click on each box of `clicks`, then
// Close or Escape.
void UseOptionDialog(MainWindow& window, RecordingResponder& responder, const QString& password,
                     const std::vector<int>& clicks, Leave leave);
