#pragma once
#include <memory>
#include <string>

// An exclusive flock(2) on a device node, held until destroyed: as the serial channel locks its
// port, so that two processes (or two holders in one) never drive one device together. The node is
// opened for reading only, never as a controlling terminal, and without waiting.
class NodeLock {
public:
    // nullptr when another holds the lock or the node cannot be opened.
    static std::unique_ptr<NodeLock> Take(const std::string& path);
    ~NodeLock();
    NodeLock(const NodeLock&) = delete;
    NodeLock& operator=(const NodeLock&) = delete;

private:
    explicit NodeLock(int fd) : fd_(fd) {}
    int fd_;
};
