/*
 * Takes an exclusive, non-waiting flock on a device node. It returns nullptr if the open fails or
 * the lock is held, and destruction closes the descriptor, which releases the lock.
 */
#include "device/posix/NodeLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

std::unique_ptr<NodeLock> NodeLock::Take(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<NodeLock>(new NodeLock(fd));
}

NodeLock::~NodeLock() { ::close(fd_); }
