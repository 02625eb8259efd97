/*
 * Drives the hidden dialogs as a user would. Five clicks on a spot open a dialog through the
 * responder's onModal hook. The hook shows the dialog, lets the test act on it and records how it
 * ended. The option-dialog helpers build on this: they type the password and click boxes before
 * leaving.
 */
#include "support/HiddenDialogs.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "ui/ControlIds.h"
#include "ui/DialogLayout.h"
#include "ui/MainWindow.h"

int WithHiddenDialog(MainWindow& window, RecordingResponder& responder, int spot,
                     const std::function<void(QDialog& dialog)>& user) {
    int result = -1;
    const QString wanted = spot == ids::main::kOptionSpot ? IdName(ids::kOptionDialog) : IdName(ids::kLogViewer);
    // Any other modal dialog met during the clicks is rejected at once, without being shown.
    responder.onModal = [&](QDialog& dialog) {
        if (dialog.objectName() != wanted) return int(QDialog::Rejected);
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        user(dialog);
        // A dialog the user has not ended is ended as its close box would.
        if (dialog.isVisible()) dialog.reject();
        result = dialog.result();
        return result;
    };
    window.clickCounter = 0;
    for (int click = 0; click < 5; ++click) QTest::mouseClick(window.Control(spot), Qt::LeftButton);
    // Cleared before returning because the hook captures this function's locals by reference.
    responder.onModal = nullptr;
    // Still -1 when none of the five clicks brought up the wanted dialog.
    EXPECT_NE(result, -1) << "the dialog of spot " << spot << " did not open";
    return result;
}

void EnterPassword(QDialog& dialog, const QString& password) {
    auto* field = ControlById<QLineEdit>(&dialog, ids::option::kPasswordField);
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, password);
    QTest::keyClick(field, Qt::Key_Return);
}

void UseOptionDialog(MainWindow& window, RecordingResponder& responder, const QString& password,
                     const std::vector<int>& clicks, Leave leave) {
    WithHiddenDialog(window, responder, ids::main::kOptionSpot, [&](QDialog& dialog) {
        EnterPassword(dialog, password);
        for (int id : clicks) QTest::mouseClick(ControlById(&dialog, id), Qt::LeftButton);
        if (leave == Leave::Close)
            ControlById<QPushButton>(&dialog, 1)->click();
        else
            QTest::keyClick(&dialog, Qt::Key_Escape);
    });
}
