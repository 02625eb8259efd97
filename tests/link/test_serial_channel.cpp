#include <gtest/gtest.h>

#include "support/ChannelReceiver.h"

#include <QCoreApplication>
#include <QObject>
#include <QTest>
#include <chrono>
#include <condition_variable>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "device/posix/SerialChannel.h"

namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

// Stands in for the main window: counts the notifications and drains the ring as its handler does.

// Dispatches events until the condition holds; the deadline only guards against a hang.

std::string ReadAvailable(int fd, std::size_t want) {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + 10s;
    char buffer[256];
    while (got.size() < want && std::chrono::steady_clock::now() < end) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            got.append(buffer, static_cast<std::size_t>(n));
        else
            usleep(1000);
    }
    return got;
}

int OpenDescriptorCount() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir)) ++count;
        closedir(dir);
    }
    return count;
}

int ThreadCount() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (readdir(dir)) ++count;
        closedir(dir);
    }
    return count;
}

// A pty pair: the channel opens the port side by its path, the test plays the device on the other.
class SerialChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        char name[128] = {};
        ASSERT_EQ(openpty(&device, &port, name, nullptr, nullptr), 0);
        portPath = name;
        // The port side stays open here too, as the simulator keeps it, so the device side sees
        // no hang-up between channel cycles.
        fcntl(device, F_SETFL, fcntl(device, F_GETFL) | O_NONBLOCK);
        channel.SetNotifyTarget(&receiver);
    }
    void TearDown() override {
        channel.close();
        if (device >= 0) ::close(device);
        if (port >= 0) ::close(port);
    }
    bool Open() { return channel.open(portPath, 9600, 8, 2, 0); }
    void Send(const std::string& bytes) {
        ASSERT_EQ(::write(device, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    int device = -1;
    int port = -1;
    std::string portPath;
    SerialChannel channel;
    ChannelReceiver receiver{channel};
};

TEST_F(SerialChannelTest, LineSettingsReachTheDevice) {
    ASSERT_TRUE(Open());
    EXPECT_TRUE(channel.running());
    termios tio{};
    ASSERT_EQ(tcgetattr(device, &tio), 0);  // a pty's device side reports the port's settings
    EXPECT_EQ(cfgetospeed(&tio), static_cast<speed_t>(B9600));
    EXPECT_EQ(cfgetispeed(&tio), static_cast<speed_t>(B9600));
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_TRUE(tio.c_cflag & CSTOPB);
    EXPECT_FALSE(tio.c_cflag & PARENB);
    EXPECT_FALSE(tio.c_cflag & CRTSCTS);
    EXPECT_FALSE(tio.c_iflag & (IXON | IXOFF));
    EXPECT_FALSE(tio.c_lflag & (ICANON | ECHO | ISIG));
    EXPECT_FALSE(tio.c_oflag & OPOST);
}

// What a close must give back: every field a terminal program or a console relies on.
void ExpectSameLineSettings(const termios& expected, const termios& actual) {
    EXPECT_EQ(actual.c_iflag, expected.c_iflag);
    EXPECT_EQ(actual.c_oflag, expected.c_oflag);
    EXPECT_EQ(actual.c_cflag, expected.c_cflag);
    EXPECT_EQ(actual.c_lflag, expected.c_lflag);
    EXPECT_EQ(cfgetispeed(&actual), cfgetispeed(&expected));
    EXPECT_EQ(cfgetospeed(&actual), cfgetospeed(&expected));
    for (int i = 0; i < NCCS; ++i) EXPECT_EQ(actual.c_cc[i], expected.c_cc[i]) << "c_cc[" << i << "]";
}

TEST_F(SerialChannelTest, CloseGivesThePortTheSettingsItHadBeforeOpen) {
    struct Case {
        const char* name;
        void (*adjust)(termios&);
    };
    const Case cases[] = {
        {"an interactive line: cooked, echo on", [](termios&) {}},
        {"another program's line: raw 19200 7E1, flow control, VMIN 1",
         [](termios& t) {
             cfmakeraw(&t);
             cfsetspeed(&t, B19200);
             t.c_cflag = (t.c_cflag & ~(CSIZE | CSTOPB)) | CS7 | PARENB | CRTSCTS;
             t.c_iflag |= IXON | IXOFF;
             t.c_cc[VMIN] = 1;
             t.c_cc[VTIME] = 5;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        termios before{};
        ASSERT_EQ(tcgetattr(port, &before), 0);
        c.adjust(before);
        ASSERT_EQ(tcsetattr(port, TCSANOW, &before), 0);
        ASSERT_EQ(tcgetattr(port, &before), 0);  // as the driver keeps them

        ASSERT_TRUE(Open());
        termios open{};
        ASSERT_EQ(tcgetattr(port, &open), 0);
        EXPECT_TRUE(open.c_cflag & CSTOPB);  // the channel did change the line
        channel.close();

        termios after{};
        ASSERT_EQ(tcgetattr(port, &after), 0);
        ExpectSameLineSettings(before, after);
    }
}

TEST_F(SerialChannelTest, BytesTravelBothWaysInOrderAndNulIsDropped) {
    ASSERT_TRUE(Open());
    const std::string frame = "\x01PORT\x03\x04"s;
    EXPECT_EQ(channel.write(frame), static_cast<int>(frame.size()));
    EXPECT_EQ(ReadAvailable(device, frame.size()), frame);

    Send("\x01TORV"s);
    Send("EK\0V-10\x03\x04"s);
    const std::string expected = "\x01TORVEKV-10\x03\x04"s;
    ASSERT_TRUE(WaitFor([&] { return receiver.responseText.size() >= expected.size(); }));
    EXPECT_EQ(receiver.responseText, expected);
    EXPECT_TRUE(receiver.messages.empty());

    channel.close();
    EXPECT_FALSE(channel.running());
    EXPECT_EQ(channel.write(frame), 0);  // not running
}

TEST_F(SerialChannelTest, BurstOverSeveralReadsGivesOneNotification) {
    const std::string burst(3000, 'b');  // more than one read of 2048
    // Hold the watch thread until the whole burst is in the driver, so the split is certain.
    channel.SetBeforeReadHook([&](int fd) {
        const auto end = std::chrono::steady_clock::now() + 10s;
        int queued = 0;
        while (ioctl(fd, FIONREAD, &queued) == 0 && queued < static_cast<int>(burst.size()) &&
               std::chrono::steady_clock::now() < end)
            usleep(1000);
    });
    ASSERT_TRUE(Open());
    Send(burst);
    ASSERT_TRUE(WaitFor([&] { return receiver.responseText.size() >= burst.size(); }));
    QTest::qWait(50);  // let a stray second notification show itself
    EXPECT_EQ(receiver.receives, 1);
    EXPECT_EQ(receiver.responseText, burst);
}

TEST_F(SerialChannelTest, FullRingDiscardsTheNextReadWhole) {
    const std::string held(kReceiveQueueSize - 1, 'h');
    ASSERT_TRUE(channel.queue().PushAll(held.data(), held.size()));  // open keeps the ring
    ASSERT_TRUE(Open());
    Send("x");
    ASSERT_TRUE(WaitFor([&] { return !receiver.messages.empty(); }));
    EXPECT_EQ(receiver.messages, std::vector<std::string>{"buff full"});
    ASSERT_TRUE(WaitFor([&] { return receiver.receives >= 1; }));
    EXPECT_EQ(receiver.responseText, held);  // the read that did not fit is gone

    // Reading goes on once there is room again.
    Send("after");
    ASSERT_TRUE(WaitFor([&] { return receiver.responseText.size() >= held.size() + 5; }));
    EXPECT_EQ(receiver.responseText, held + "after");
}

TEST_F(SerialChannelTest, AFullRingShowsOneBuffFullUntilItsBoxIsClosed) {
    const std::string held(kReceiveQueueSize - 1, 'h');
    ASSERT_TRUE(channel.queue().PushAll(held.data(), held.size()));
    receiver.drains = false;  // the ring stays full: every read overflows
    ASSERT_TRUE(Open());
    // One read each: the next byte goes only after the notice of the previous read.
    auto overflow = [&](int reads) {
        for (int i = 0; i < reads; ++i) {
            const int before = receiver.receives;
            Send("x");
            ASSERT_TRUE(WaitFor([&] { return receiver.receives > before; }));
        }
    };
    overflow(5);
    EXPECT_EQ(receiver.messages, std::vector<std::string>{"buff full"});
    // Every dropped read is counted, also those while the box is up.
    EXPECT_EQ(channel.TakeDroppedReads(), 5u);
    EXPECT_EQ(channel.TakeDroppedReads(), 0u);

    channel.BuffFullBoxClosed();
    overflow(3);
    EXPECT_EQ(receiver.messages, (std::vector<std::string>{"buff full", "buff full"}));
    EXPECT_EQ(channel.TakeDroppedReads(), 3u);

    // The bytes that did not fit were dropped, not kept for later.
    receiver.drains = true;
    overflow(1);
    EXPECT_EQ(receiver.responseText, held);
    Send("after");
    ASSERT_TRUE(WaitFor([&] { return receiver.responseText.size() >= held.size() + 5; }));
    EXPECT_EQ(receiver.responseText, held + "after");
}

TEST_F(SerialChannelTest, OtherSideClosingIsReportedOnceAndReadingStops) {
    ASSERT_TRUE(Open());
    ::close(port);  // only the channel holds the port side now
    port = -1;
    ::close(device);
    device = -1;
    ASSERT_TRUE(WaitFor([&] { return receiver.gone >= 1; }));
    ASSERT_TRUE(WaitFor([&] { return !channel.watching(); }));  // the thread ended: no spinning
    QTest::qWait(50);
    EXPECT_EQ(receiver.gone, 1);
    EXPECT_EQ(channel.write("\x01READ\x03\x04"s), 0);
    channel.close();
    EXPECT_EQ(receiver.gone, 1);
}

TEST_F(SerialChannelTest, OpenFailuresLeaveNoThread) {
    const int threads = ThreadCount();
    EXPECT_FALSE(channel.open("/dev/quenlark-no-such-port", 9600, 8, 2, 0));
    EXPECT_FALSE(channel.open("quenlark-no-such-port", 9600, 8, 2, 0));
    EXPECT_EQ(channel.devicePath(), "/dev/quenlark-no-such-port");
    EXPECT_EQ(channel.OpenFailure(), "missing");
    EXPECT_FALSE(channel.open("/dev/null", 9600, 8, 2, 0));  // not a serial port
    EXPECT_EQ(channel.OpenFailure(), "not a serial device");
    EXPECT_FALSE(channel.running());
    EXPECT_FALSE(channel.watching());
    EXPECT_EQ(ThreadCount(), threads);

    // Exclusive: a second channel cannot take a port in use, and the first keeps working.
    ASSERT_TRUE(Open());
    EXPECT_EQ(channel.OpenFailure(), "");
    SerialChannel second;
    EXPECT_FALSE(second.open(portPath, 9600, 8, 2, 0));
    EXPECT_EQ(second.OpenFailure(), "busy (in use by another program)");
    EXPECT_FALSE(second.running());
    Send("still");
    ASSERT_TRUE(WaitFor([&] { return receiver.responseText == "still"; }));
}

TEST_F(SerialChannelTest, OpenCloseCyclesLeakNothingAndKeepTheRing) {
    ASSERT_TRUE(Open());
    channel.close();
    const int descriptors = OpenDescriptorCount();
    const int threads = ThreadCount();
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(Open()) << i;
        EXPECT_TRUE(channel.watching());
        channel.close();
        EXPECT_FALSE(channel.watching());
    }
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
    EXPECT_EQ(ThreadCount(), threads);

    // Bytes left in the ring at a close are delivered after the next open.
    ASSERT_TRUE(channel.queue().PushAll("kept", 4));
    ASSERT_TRUE(Open());
    Send("+new");
    ASSERT_TRUE(WaitFor([&] { return receiver.responseText.size() >= 8; }));
    EXPECT_EQ(receiver.responseText, "kept+new");
}

}  // namespace
