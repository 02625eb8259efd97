// The HID channel and its thread against an in-process fake device: what leaves as output reports,
// how input reports become the reply text, and that a failing or absent device leaves the thread
// waiting instead of spinning.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "device/HidChannel.h"
#include "support/FakeHidTransport.h"

namespace {

using namespace std::string_literals;

// The one device path most tests add, so AddDevice, Receive and the checks on the fake all reach
// the same device.
const std::string kPath = "/dev/hidraw3";

// Polls every millisecond; the deadline only guards against a hang.
template <class Condition>
bool WaitFor(Condition condition) {
    // Five seconds from now is the give-up point: a condition that turns true sooner returns at
    // the next 1 ms poll, while one that never does ends as false instead of hanging the test.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class HidChannelTest : public ::testing::Test {
protected:
    // The fake is told of the channel before any step so its waits can follow the channel's
    // thread; tests that swap in a fresh transport repeat Watch and then UseTransport, in that
    // order.
    void SetUp() override { fake->Watch(&channel); }
    // A failed assertion must not leave the channel's thread held in a read while it is destroyed.
    void TearDown() override { fake->HoldReads(false); }
    // Adds the device at kPath with vendor 0x0483 and std::nullopt as its programmer, so it
    // answers nothing on its own; both lengths default to 65, the length the padding case expects.
    FakeHidDevice& AddDevice(std::size_t outputLength = 65, std::size_t inputLength = 65) {
        FakeHidDevice& device = fake->Add(kPath, 0x0483, std::nullopt);
        device.outputLength = outputLength;
        device.inputLength = inputLength;
        return device;
    }
    // Queues the reports in order, waits for the channel to go quiet so its thread has read them
    // all, then takes the reply; EXPECT rather than ASSERT lets a timed-out wait still return text
    // to compare.
    std::string Receive(const std::vector<std::string>& reports) {
        for (const std::string& report : reports) fake->QueueInputReport(kPath, report);
        EXPECT_TRUE(fake->WaitUntilQuiet());
        return channel.TakeReply();
    }

    // Declared before channel so it is built first: the channel's initializer copies this pointer.
    std::shared_ptr<FakeHidTransport> fake = std::make_shared<FakeHidTransport>();
    HidChannel channel{fake};
};

// One row of the output-report table; report is the exact byte string, leading zero byte included,
// that the fake must record.
struct ReportCase {
    const char* name;
    std::size_t outputLength;
    std::string body;
    std::string report;  // as the device must receive it
};

TEST_F(HidChannelTest, SendsOneOutputReportOfTheDevicesLength) {
    // Worked: "PORT" framed is 0, SOH, four letters, ETX, EOT, which is 8 bytes, plus 57 zeros
    // gives 65; "TORVEK?" framed is 11 bytes plus 1 zero gives 12; "MIRALDOS?" framed would be 13
    // bytes but only the first 8 are kept.
    const ReportCase cases[] = {
        {"padded with zeros", 65, "PORT", "\0\x01PORT\x03\x04"s + std::string(57, '\0')},
        {"short report", 12, "TORVEK?", "\0\x01TORVEK?\x03\x04"s + std::string(1, '\0')},
        {"cut at the report's end", 8, "MIRALDOS?", "\0\x01MIRALD"s},
    };
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh transport per case keeps the previous case's device and recorded reports out of
        // this one.
        fake = std::make_shared<FakeHidTransport>();
        fake->Watch(&channel);
        channel.UseTransport(fake);
        AddDevice(c.outputLength);
        ASSERT_TRUE(channel.Open(kPath));
        channel.Send(c.body);
        ASSERT_TRUE(fake->WaitUntilQuiet());
        EXPECT_EQ(fake->OutputReports(kPath), std::vector<std::string>{c.report});
        EXPECT_FALSE(channel.SendPending());
    }
    // Releases the last case's device before the fixture and its transport are destroyed.
    channel.Release();
}

TEST_F(HidChannelTest, ASecondSendBeforeTheFirstLeftReplacesIt) {
    AddDevice();
    ASSERT_TRUE(channel.Open(kPath));
    // With reads held the channel's thread sits inside a read, so a send can only queue;
    // WaitForHeldRead makes sure that point is reached before sending.
    fake->HoldReads(true);
    ASSERT_TRUE(fake->WaitForHeldRead());
    channel.Send("TORVEK?");
    // The second send replaces the queued first rather than adding to it, so exactly one report
    // leaves once reads resume.
    channel.Send("READ");
    EXPECT_TRUE(channel.SendPending());
    EXPECT_TRUE(fake->OutputReports(kPath).empty()) << "nothing leaves while the thread reads";
    fake->HoldReads(false);
    ASSERT_TRUE(fake->WaitUntilQuiet());
    const std::vector<std::string> sent = fake->OutputReports(kPath);
    ASSERT_EQ(sent.size(), 1u);
    // Only the first 8 bytes are compared; the rest is zero padding up to the device's 65 bytes.
    EXPECT_EQ(sent[0].substr(0, 8), "\0\x01READ\x03\x04"s);
}

struct ReceiveCase {
    const char* name;
    std::vector<std::string> reports;
    std::string reply;
};

TEST_F(HidChannelTest, InputReportsBecomeTheReplyText) {
    // The bodies of each SOH / ETX EOT pair join, so "SUC" and "CESS" give "SUCCESS"; an ETX
    // without its EOT is not an end and stays in the text.
    const ReceiveCase cases[] = {
        {"one reply", {"\0\x01TORVEKV-10\x03\x04"s}, "TORVEKV-10"},
        {"a report of zeros adds nothing", {std::string(65, '\0')}, ""},
        {"zeros between", {"\0\x01TOR"s, std::string(65, '\0'), "\0VEKV-10\x03\x04"s}, "TORVEKV-10"},
        {"NUL bytes inside are dropped", {"\0\x01YE\0S\x03\x04"s}, "YES"},
        {"every SOH and ETX EOT pair", {"\0\x01SUC\x03\x04\x01" "CESS\x03\x04"s}, "SUCCESS"},
        {"a lone ETX stays", {"\0\x01YES\x03"s}, "YES\x03"},
    };
    AddDevice();
    ASSERT_TRUE(channel.Open(kPath));
    // One open device serves every case; each Receive takes the reply, so one case's text does not
    // leak into the next.
    for (const ReceiveCase& c : cases) EXPECT_EQ(Receive(c.reports), c.reply) << c.name;
}

TEST_F(HidChannelTest, TextAfterATakeWaitsForTheNext) {
    AddDevice();
    ASSERT_TRUE(channel.Open(kPath));
    // The report has its SOH but no end; the take returns the partial text.
    EXPECT_EQ(Receive({"\0\x01SUCC"s}), "SUCC");
    // Only text since the take comes back, with the end pair stripped.
    EXPECT_EQ(Receive({"\0ESS\x03\x04"s}), "ESS");
    EXPECT_EQ(channel.TakeReply(), "");
}

TEST_F(HidChannelTest, AFloodKeepsOnlyTheNewestBytes) {
    AddDevice();
    ASSERT_TRUE(channel.Open(kPath));
    std::vector<std::string> reports;
    // Worked: 200 reports of 64 letters each give 12800 bytes of text before "LAST"; the text must
    // come out exactly kReceiveTextLimit long and still end with LAST, so the oldest bytes are the
    // ones dropped.
    for (int i = 0; i < 200; ++i) reports.push_back('\0' + std::string(64, char('A' + i % 26)));
    reports.push_back("\0LAST"s);
    const std::string text = Receive(reports);
    EXPECT_EQ(text.size(), HidChannel::kReceiveTextLimit);
    EXPECT_TRUE(text.ends_with("LAST"));
}

TEST_F(HidChannelTest, OpenReleasesThePreviousDeviceAndDropsWhatWaited) {
    FakeHidDevice& first = AddDevice();
    FakeHidDevice& second = fake->Add("/dev/hidraw4", 0x0483, std::nullopt);
    // Sent with no device open: the frame waits, and the later Open must drop it rather than send
    // it.
    channel.Send("PORT");  // no device yet: it waits in vain
    ASSERT_TRUE(channel.Open(kPath));
    // Text from the first device, which must not survive the switch to the second.
    fake->QueueInputReport(kPath, "\0\x01OLD\x03\x04"s);
    ASSERT_TRUE(fake->WaitUntilQuiet());
    EXPECT_TRUE(fake->OutputReports(kPath).empty()) << "a frame sent before the open went to the device";

    // Opening another path releases the first; its close may happen on the worker thread, hence
    // the WaitFor.
    ASSERT_TRUE(channel.Open(second.path));
    // At once unless the worker's read of it outlasts the release's bound.
    EXPECT_TRUE(WaitFor([&] { return first.closes == 1; })) << "the first device is closed when the second is open";
    EXPECT_EQ(channel.TakeReply(), "") << "text of the first device counts for the second";

    // An empty path fails and also leaves the previous device closed, as second.closes == 1 shows.
    EXPECT_FALSE(channel.Open(""));
    EXPECT_FALSE(channel.IsOpen());
    EXPECT_EQ(second.closes, 1);
    EXPECT_FALSE(channel.Open("/dev/hidraw9")) << "no such device";
    EXPECT_FALSE(channel.IsOpen());
}

TEST_F(HidChannelTest, WithoutADeviceASendWaitsAndNothingIsRead) {
    // The device exists but is never opened, so the send has nowhere to go.
    AddDevice();
    channel.Send("PORT");
    EXPECT_TRUE(channel.SendPending());
    EXPECT_EQ(fake->Reads(kPath), 0);
    EXPECT_EQ(channel.TakeReply(), "");
}

TEST_F(HidChannelTest, ADeviceThatGoesIsReleasedAndNoLongerRead) {
    struct Case {
        const char* name;
        bool duringSend;
    };
    // Two ways a device goes: unplugged while the thread reads, or a write that fails when the
    // send reaches it.
    for (const Case c : {Case{"read fails", false}, Case{"write fails", true}}) {
        SCOPED_TRACE(c.name);
        fake = std::make_shared<FakeHidTransport>();
        fake->Watch(&channel);
        channel.UseTransport(fake);
        AddDevice();
        ASSERT_TRUE(channel.Open(kPath));
        if (c.duringSend) {
            fake->FailWrites(kPath);
            channel.Send("PORT");
        } else {
            fake->SetPlugged(kPath, false);
        }
        ASSERT_TRUE(fake->WaitUntilQuiet());
        EXPECT_TRUE(WaitFor([&] { return !channel.IsOpen(); }));
        // Snapshot the read count, then wait 100 ms; an unchanged count shows the thread stopped
        // reading instead of retrying.
        const int reads = fake->Reads(kPath);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(fake->Reads(kPath), reads) << "the thread goes on reading a device that has gone";
        EXPECT_EQ(channel.TakeReply(), "");
    }
}

// Two holders of one device (the window and a command line, in two processes) never drive it
// together: an open or a claim locks it, and a claim holds it between the exchanges too.
TEST_F(HidChannelTest, ADeviceIsDrivenByOneHolderAtATime) {
    AddDevice();
    // A second channel on the same transport stands for the other holder.
    HidChannel other{fake};
    ASSERT_TRUE(channel.Open(kPath));
    EXPECT_FALSE(other.Open(kPath)) << "opened while another has it open";
    EXPECT_FALSE(other.Claim(kPath));
    channel.Release();
    EXPECT_FALSE(fake->Locked(kPath)) << "a released device stays locked";

    ASSERT_TRUE(channel.Claim(kPath));
    EXPECT_FALSE(other.Open(kPath)) << "opened while another holds it between exchanges";
    // The claim's own holder may still open the device it claimed.
    ASSERT_TRUE(channel.Open(kPath)) << "the holder opens it under its claim";
    channel.Send("PORT");
    ASSERT_TRUE(fake->WaitUntilQuiet());
    EXPECT_EQ(fake->Bodies(kPath), std::vector<std::string>{"PORT"});
    channel.Release();
    EXPECT_TRUE(fake->Locked(kPath)) << "the claim ends with the exchange";
    EXPECT_FALSE(other.Open(kPath));

    // Only the Unclaim frees the lock, so only now can the other holder open.
    channel.Unclaim();
    EXPECT_TRUE(other.Open(kPath));
    other.Release();
    // A claim of a device that is open takes over its lock.
    ASSERT_TRUE(channel.Open(kPath));
    // Claiming an already open device succeeds; the Unclaim then closes that device and drops the
    // lock.
    EXPECT_TRUE(channel.Claim(kPath));
    channel.Unclaim();
    EXPECT_FALSE(channel.IsOpen()) << "a device open under the claim goes with it";
    EXPECT_FALSE(fake->Locked(kPath));
}

// A device that stalls in a call (a write the kernel holds until its USB timeout) must not hold
// the user-interface thread: the release returns; the worker closes the device once the call ends.
TEST_F(HidChannelTest, AReleaseDoesNotWaitForAStalledCall) {
    FakeHidDevice& stalled = AddDevice();
    FakeHidDevice& next = fake->Add("/dev/hidraw4", 0x0483, std::nullopt);
    // Reads are held before Open, so the worker's first read stalls and the second Open has to
    // return anyway.
    fake->HoldReads(true);
    ASSERT_TRUE(channel.Open(kPath));
    ASSERT_TRUE(fake->WaitForHeldRead());

    // Run on another thread so a blocking Open shows up as a timeout after five seconds instead of
    // hanging the test.
    std::future<bool> opened = std::async(std::launch::async, [this] { return channel.Open("/dev/hidraw4"); });
    const bool returned = opened.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    EXPECT_TRUE(returned) << "the release waits for the stalled call";
    EXPECT_EQ(stalled.closes, 0) << "closed under the running call";
    // Letting the held read end lets the worker finish it and only then close the stalled device.
    fake->HoldReads(false);
    EXPECT_TRUE(opened.get());
    EXPECT_TRUE(WaitFor([&] { return stalled.closes == 1; })) << "the stalled device is never closed";

    // After the switch, the frame must go to the new path only.
    channel.Send("PORT");
    ASSERT_TRUE(fake->WaitUntilQuiet());
    EXPECT_EQ(fake->Bodies(next.path), std::vector<std::string>{"PORT"});
    EXPECT_TRUE(fake->Bodies(kPath).empty());
}

TEST_F(HidChannelTest, AReleasedChannelStopsReading) {
    AddDevice();
    ASSERT_TRUE(channel.Open(kPath));
    // Lets the thread's first reads settle before the release so the count below is stable.
    ASSERT_TRUE(fake->WaitUntilQuiet());
    channel.Release();
    // Reads taken after the release; an unchanged count 100 ms later shows the thread is no longer
    // reading.
    const int reads = fake->Reads(kPath);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(fake->Reads(kPath), reads);
}

}  // namespace
