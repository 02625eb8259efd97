#include <gtest/gtest.h>

#include "support/SimulatorProcess.h"

#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <unistd.h>

#include "protocol/Frames.h"

// The simulator on a gadget's ends (--tty, --hidg), played here by a pty pair: the test holds the
// host side, the simulator opens the other side by its path as it opens /dev/ttyGS0 or /dev/hidg0.
namespace {

using namespace std::string_literals;

constexpr int kReplyBoundMs = 5000;
constexpr std::size_t kReport = 64;

struct Pty {
    int host = -1;
    int other = -1;  // held until the simulator has the port open: without it the host side reads EIO
    std::string path;
    // `raw`: byte for byte, as a HID link; otherwise the simulator has to make it so.
    explicit Pty(bool raw) {
        char name[128] = {};
        if (openpty(&host, &other, name, nullptr, nullptr) != 0) return;
        // Not inherited by the simulator: the host side must close for real.
        fcntl(host, F_SETFD, FD_CLOEXEC);
        fcntl(other, F_SETFD, FD_CLOEXEC);
        if (raw) {
            termios tio{};
            tcgetattr(other, &tio);
            cfmakeraw(&tio);
            tcsetattr(other, TCSANOW, &tio);
        }
        path = name;
    }
    ~Pty() { Close(); }
    void Release() {
        if (other >= 0) ::close(other);
        other = -1;
    }
    void Close() {
        Release();
        if (host >= 0) ::close(host);
        host = -1;
    }
    void Write(const std::string& bytes) const { ASSERT_EQ(::write(host, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    // What comes within the bound until `count` bytes are in (fewer when the bound runs out).
    std::string Read(std::size_t count, int boundMs = kReplyBoundMs) const {
        std::string got;
        while (got.size() < count) {
            pollfd in{host, POLLIN, 0};
            if (poll(&in, 1, boundMs) <= 0) break;
            char buffer[256];
            const ssize_t n = ::read(host, buffer, std::min(sizeof buffer, count - got.size()));
            if (n <= 0) break;
            got.append(buffer, std::size_t(n));
        }
        return got;
    }
    // Nothing more arrives for a while.
    bool Quiet(int ms) const {
        pollfd in{host, POLLIN, 0};
        return poll(&in, 1, ms) == 0;
    }
    // Until the simulator has opened the port and made it raw (bytes sent before would be echoed).
    bool WaitUntilRaw() const {
        for (int i = 0; i < kReplyBoundMs / 20; ++i) {
            termios line{};
            if (tcgetattr(host, &line) == 0 && !(line.c_lflag & ICANON)) return true;
            usleep(20000);
        }
        return false;
    }
};

std::string Report(const std::string& bytes) {
    std::string report = bytes;
    report.resize(kReport, '\0');
    return report;
}

class SimulatorGadget : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(sim.Stop(), 0) << sim.Errors(); }
    QTemporaryDir folder;
    SimulatorProcess sim{folder.path().toStdString()};
};

TEST_F(SimulatorGadget, ServesASerialPortAt9600_8N2AndComesBackAfterAHangUp) {
    auto first = std::make_unique<Pty>(false);
    ASSERT_GE(first->host, 0);
    // The simulator opens the port by a name that the second port takes over, as ttyGS0 stays.
    const std::string link = folder.path().toStdString() + "/ttyGS0";
    ASSERT_EQ(symlink(first->path.c_str(), link.c_str()), 0);
    ASSERT_TRUE(sim.Start({"--model", "MIRALDOS", "--tty", QString::fromStdString(link)}));
    EXPECT_EQ(sim.Port(), link);
    first->Release();

    first->Write(Frame("PORT"));
    const std::string identity = "\x01MIRALDOSV-10\x03\x04"s;
    EXPECT_EQ(first->Read(identity.size()), identity);
    termios line{};
    ASSERT_EQ(tcgetattr(first->host, &line), 0);
    EXPECT_EQ(cfgetospeed(&line), speed_t(B9600));
    EXPECT_EQ(line.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_TRUE(line.c_cflag & CSTOPB);
    EXPECT_FALSE(line.c_cflag & (PARENB | CRTSCTS));
    EXPECT_FALSE(line.c_lflag & (ECHO | ICANON)) << "the port must be raw: no echo, no line editing";

    // The host side goes: the simulator's side hangs up. A new port under the same name is served.
    first->Close();
    Pty second(false);
    ASSERT_GE(second.host, 0);
    const std::string next = link + ".next";
    ASSERT_EQ(symlink(second.path.c_str(), next.c_str()), 0);
    ASSERT_EQ(std::rename(next.c_str(), link.c_str()), 0);
    ASSERT_TRUE(second.WaitUntilRaw());
    second.Write(Frame("MIRALDOS?"));
    EXPECT_EQ(second.Read(5), "\x01YES\x03\x04"s.substr(0, 5));
}

TEST_F(SimulatorGadget, AnswersHidOutputReportsWithZeroPaddedInputReports) {
    Pty hid(true);
    ASSERT_GE(hid.host, 0);
    ASSERT_TRUE(sim.Start({"--model", "MIRALDOS", "--hidg", QString::fromStdString(hid.path)}));

    // A report keeps bytes of an earlier, longer frame after its own: they are not a frame.
    hid.Write(Report(Frame("PORT") + "890123\x03\x04"));
    EXPECT_EQ(hid.Read(kReport), Report("\x01MIRALDOSV-10\x03\x04"));

    // A reply longer than a report runs on in the next ones, the last padded.
    hid.Write(Report(Frame("READ")));
    const std::string read = hid.Read(2 * kReport);
    ASSERT_EQ(read.size() % kReport, 0u) << read.size();
    ASSERT_GT(read.size(), kReport);
    const std::size_t end = read.find("\x03\x04"s);
    ASSERT_NE(end, std::string::npos);
    EXPECT_TRUE(read.starts_with("\x01MIRALDOS"));
    EXPECT_EQ(read.find_first_not_of('\0', end + 2), std::string::npos);
    EXPECT_GT(end + 2, kReport);
    EXPECT_TRUE(hid.Quiet(300));

    // A frame cut at the report's end is not answered, nor joined with the next report's frame.
    hid.Write(Report("\x01" + std::string(kReport - 1, '7')));
    hid.Write(Report(Frame("MIRALDOS?")));
    EXPECT_EQ(hid.Read(kReport), Report("\x01YES\x03\x04"));
    EXPECT_TRUE(hid.Quiet(300));
}

TEST_F(SimulatorGadget, UnplugsOnAFrameOrHalfwayThroughItsReply) {
    struct Case {
        const char* option;
        std::string expected;  // what the host gets for the second frame before the removal
    } const cases[] = {
        {"--unplug-on", ""},
        {"--unplug-mid-reply", "\x01MIRALD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        Pty tty(false);
        ASSERT_GE(tty.host, 0);
        // Without a gadget to unbind, a removal closes the port for good.
        ASSERT_TRUE(sim.Start({"--model", "MIRALDOS", "--tty", QString::fromStdString(tty.path), c.option, "2"}));
        tty.Release();
        tty.Write(Frame("PORT"));
        EXPECT_EQ(tty.Read(15), "\x01MIRALDOSV-10\x03\x04");
        tty.Write(Frame("PORT"));
        EXPECT_EQ(tty.Read(15, 1000), c.expected);  // the rest never comes: the port has gone
        EXPECT_EQ(sim.Stop(), 0);
        EXPECT_NE(sim.Errors().find("unplugged at frame 2"), std::string::npos);
    }
}

}  // namespace
