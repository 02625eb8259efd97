#include "app/QuenlarkApp.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

#include "app/MainWindow.h"
#include "app/Prompts.h"

CQUENLARKApp::CQUENLARKApp(QString lockFolder) : lockFolder_(std::move(lockFolder)) {}

QString CQUENLARKApp::DefaultLockFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    return folder;
}

int CQUENLARKApp::Run() {
    QDir().mkpath(lockFolder_);
    QLockFile lock(lockFolder_ + QStringLiteral("/Quenlark.lock"));
    // Stale only when its owner is gone: a crashed instance never locks the user out, a live one
    // is never taken over however long it runs.
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) {
        prompts::Message(nullptr, QStringLiteral("Already running. - QUENLARK.exe"));
        return 0;
    }
    CQUENLARKDlg mainWindow;
    mainWindow.Initialise();
    mainWindow.exec();
    return 0;
}
