// The lock that keeps a hidraw node to one holder, across processes and within one.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <memory>
#include <string>

#include "device/posix/NodeLock.h"

namespace {

// The system's lock, on a file standing in for the device node: one holder at a time.
TEST(NodeLockTest, OneHolderAtATime) {
    QTemporaryDir dir;
    const std::string node = dir.path().toStdString() + "/hidraw0";
    std::ofstream(node) << "";
    std::unique_ptr<NodeLock> first = NodeLock::Take(node);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(NodeLock::Take(node), nullptr) << "a second holder";
    first.reset();
    EXPECT_NE(NodeLock::Take(node), nullptr);
    EXPECT_EQ(NodeLock::Take(dir.path().toStdString() + "/hidraw9"), nullptr) << "no such node";
}

}  // namespace
