/*
 * Takes a per-user lock that keeps a second running instance out. The folder is created with mode
 * 0700 if it is absent. It is then checked with lstat: it must be a real directory owned by the
 * current user, and group and others must not be able to write in it. Only after that is the lock
 * file opened and flock'ed exclusively without waiting. The outcome is kept as a held descriptor,
 * an errno or a text about the folder, and Taken, HeldByAnotherInstance and Reason read those.
 */
#include "device/InstanceLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "device/UserAccount.h"

namespace {

class FlockInstanceLock : public InstanceLock {
public:
    FlockInstanceLock(const std::string& folder, const std::string& name);
    ~FlockInstanceLock() override;
    FlockInstanceLock(const FlockInstanceLock&) = delete;
    FlockInstanceLock& operator=(const FlockInstanceLock&) = delete;

    bool Taken() const override { return fd_ >= 0; }
    // The non-waiting flock fails with EWOULDBLOCK when another holder already has the lock. A
    // folder problem leaves error_ at 0.
    bool HeldByAnotherInstance() const override { return error_ == EWOULDBLOCK; }
    // A folder problem leaves error_ at 0, so its text is the one reported.
    std::string Reason() const override { return folderProblem_.empty() ? std::strerror(error_) : folderProblem_; }

private:
    int fd_ = -1;
    int error_ = 0;              // errno of the failure
    std::string folderProblem_;  // or what is wrong with the folder
};

FlockInstanceLock::FlockInstanceLock(const std::string& folder, const std::string& name) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error_ = errno;
        return;
    }
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) {
        error_ = errno;
        return;
    }
    if (S_ISLNK(info.st_mode)) folderProblem_ = "the folder " + folder + " is a symbolic link";
    else if (!S_ISDIR(info.st_mode)) error_ = ENOTDIR;
    else if (info.st_uid != CurrentUserId()) folderProblem_ = "the folder " + folder + " belongs to another user";
    else if (info.st_mode & (S_IWGRP | S_IWOTH)) folderProblem_ = "others may write in the folder " + folder;
    if (error_ != 0 || !folderProblem_.empty()) return;
    // Close-on-exec: a started installer must not keep the lock after this program has gone.
    const std::string path = folder + "/" + name;
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    // On success fd_ keeps the lock until destruction. If flock fails, the file is closed again so
    // Taken reports false.
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
    error_ = errno;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

FlockInstanceLock::~FlockInstanceLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace

std::unique_ptr<InstanceLock> TakeInstanceLock(const std::string& folder, const std::string& name) {
    return std::make_unique<FlockInstanceLock>(folder, name);
}

std::string LockFolderFor(const std::string& runtimeFolder, const std::string& temporaryFolder) {
    if (!runtimeFolder.empty()) return runtimeFolder;
    // Without a runtime folder, a per-user folder under the temporary one is used, named with the
    // user id; user id 1000 gives a name ending in -1000.
    return temporaryFolder + "/quenlark-" + std::to_string(CurrentUserId());
}
