#pragma once
#include <string>

// The single-instance lock: flock on a file in the lock folder. The kernel lets it go when its
// holder ends, however it ends, so whatever a dead instance left in the file never counts.
class InstanceLock {
public:
    // Takes the lock on <folder>/<name>, making the folder (0700) when it is missing. A folder that
    // is a symbolic link, belongs to another user or may be written by others is refused: whoever
    // can put a file there could hold the lock and keep this user from starting.
    InstanceLock(const std::string& folder, const std::string& name);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    bool Taken() const { return fd_ >= 0; }
    bool HeldByAnotherInstance() const;
    // Why it was not taken, in words for the user.
    std::string Reason() const;

private:
    int fd_ = -1;
    int error_ = 0;       // errno of the failure
    std::string folderProblem_;  // or what is wrong with the folder
};

// The lock's folder: the user's runtime folder, or where there is none, a folder of the user's own
// in the temporary folder named by the user's id, so that no other user's lock is in the way.
std::string LockFolderFor(const std::string& runtimeFolder, const std::string& temporaryFolder);
