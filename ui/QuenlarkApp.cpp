/*
 * Starts the program: it takes the single-instance lock in the lock folder and reports a second
 * instance or a failed lock through the test's responder or a real message box. Otherwise it runs
 * the main window until it closes. The surroundings and responder given at construction are handed
 * to the window before Initialise, so the window's files, clock and prompts follow them as well.
 */
#include "ui/QuenlarkApp.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "device/InstanceLock.h"
#include "ui/MainWindow.h"
#include "ui/Prompts.h"

QuenlarkApp::QuenlarkApp(QString lockFolder, prompts::Responder* responder, Surroundings around)
    : lockFolder_(std::move(lockFolder)), responder_(responder), around_(std::move(around)) {}

QString QuenlarkApp::DefaultLockFolder() {
    // Qt gives no runtime folder when the one it would use belongs to someone else.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // The choice between the runtime folder and the temporary folder is made on byte paths in the
    // file system's encoding and decoded back.
    return QFile::decodeName(QByteArray::fromStdString(
        LockFolderFor(QFile::encodeName(runtime).toStdString(), QFile::encodeName(QDir::tempPath()).toStdString())));
}

int QuenlarkApp::Run() {
    const QString lockPath = lockFolder_ + QStringLiteral("/Quenlark.lock");
    const std::unique_ptr<InstanceLock> lock = TakeInstanceLock(QFile::encodeName(lockFolder_).toStdString(), "Quenlark.lock");
    // Before there is a window to ask through.
    const auto tell = [this](const QString& text) {
        if (responder_)
            responder_->Message(nullptr, text, QString(), QMessageBox::Ok);
        else
            prompts::Message(nullptr, text);
    };
    if (lock->HeldByAnotherInstance()) {
        tell(QStringLiteral("Already running. - QUENLARK.exe"));
        return 0;
    }
    if (!lock->Taken()) {
        tell(QStringLiteral("Cannot lock %1: %2").arg(lockPath, QString::fromLocal8Bit(lock->Reason())));
        return 1;
    }
    MainWindow mainWindow;
    mainWindow.session.SetSurroundings(around_);
    mainWindow.promptResponder = responder_;
    mainWindow.Initialise();
    mainWindow.exec();
    return 0;
}
