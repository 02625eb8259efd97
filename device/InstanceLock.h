#pragma once
#include <memory>
#include <string>

// The single-instance lock, held while this object lives. The system lets it go when its holder
// ends, however it ends, so whatever a dead instance left behind never counts.
class InstanceLock {
public:
    virtual ~InstanceLock() = default;
    virtual bool Taken() const = 0;
    virtual bool HeldByAnotherInstance() const = 0;
    // Why it was not taken, in words for the user.
    virtual std::string Reason() const = 0;
};

// Takes the lock `name` in `folder`. On Linux: flock on <folder>/<name>, making the folder (0700)
// when it is missing. A folder that is a symbolic link, belongs to another user or may be written
// by others is refused: whoever can put a file there could hold the lock and keep this user from
// starting.
std::unique_ptr<InstanceLock> TakeInstanceLock(const std::string& folder, const std::string& name);

// The lock's folder: the user's runtime folder, or where there is none, a folder of the user's own
// in the temporary folder named by the user's id, so that no other user's lock is in the way.
std::string LockFolderFor(const std::string& runtimeFolder, const std::string& temporaryFolder);
