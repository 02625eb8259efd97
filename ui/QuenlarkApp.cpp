#include "ui/QuenlarkApp.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "ui/MainWindow.h"
#include "ui/Prompts.h"

namespace {

// The single-instance lock: flock on a file in the lock folder. The kernel lets it go when its
// holder ends, however it ends, so whatever a dead instance left in the file never counts.
class InstanceLock {
public:
    explicit InstanceLock(const QString& path) {
        // Close-on-exec: a started installer must not keep the lock after this program has gone.
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
        error_ = errno;
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    ~InstanceLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    bool Taken() const { return fd_ >= 0; }
    bool HeldByAnotherInstance() const { return error_ == EWOULDBLOCK; }
    QString Reason() const { return QString::fromLocal8Bit(std::strerror(error_)); }

private:
    int fd_ = -1;
    int error_ = 0;
};

}  // namespace

QuenlarkApp::QuenlarkApp(QString lockFolder) : lockFolder_(std::move(lockFolder)) {}

QString QuenlarkApp::DefaultLockFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    return folder;
}

int QuenlarkApp::Run() {
    QDir().mkpath(lockFolder_);  // a failure shows as the lock's own
    const QString lockPath = lockFolder_ + QStringLiteral("/Quenlark.lock");
    const InstanceLock lock(lockPath);
    if (lock.HeldByAnotherInstance()) {
        prompts::Message(nullptr, QStringLiteral("Already running. - QUENLARK.exe"));
        return 0;
    }
    if (!lock.Taken()) {
        prompts::Message(nullptr, QStringLiteral("Cannot lock %1: %2").arg(lockPath, lock.Reason()));
        return 1;
    }
    MainWindow mainWindow;
    mainWindow.Initialise();
    mainWindow.exec();
    return 0;
}
