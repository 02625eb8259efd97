#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "device/HidChannel.h"
#include "device/HidTransport.h"
#include "sim/ProgrammerSim.h"

// How a fake HID programmer misbehaves besides the simulator's own faults.
struct FakeHidFaults {
    bool garbage = false;           // every reply replaced by unframed bytes
    bool zeroReportFirst = false;   // an input report of zeros before every reply
    std::size_t bytesPerReport = 0; // a reply spread over reports of this many bytes; 0: as many as fit
    std::size_t floodBytes = 0;     // this many bytes more after every reply
    // Pulled out when a frame with this body arrives (before it is answered).
    std::function<bool(const std::string& body)> unplugOn;
};

// One HID device of the fake transport: a programmer that answers with the simulator's replies,
// or (without simulator options) one that answers nothing.
struct FakeHidDevice {
    std::string path;
    unsigned short vendorId = 0;
    std::size_t outputLength = kFallbackReportLength;
    std::size_t inputLength = kFallbackReportLength;
    std::optional<ProgrammerSim> sim;
    FakeHidFaults faults;
    // Guarded by the transport.
    bool plugged = true;
    bool failWrites = false;  // every write fails while reads go on
    std::vector<std::string> outputReports;  // byte for byte as written
    std::vector<std::string> bodies;         // the frame bodies in them
    std::deque<std::string> inputReports;
    int opens = 0;
    std::atomic<int> closes{0};  // counted without the transport's lock: a close runs under the channel's
    int reads = 0;               // reads begun
};

// An in-process stand-in for the system's HID layer: the real channel and its thread run against
// it. Thread-safe: the channel's thread writes and reads while the test looks on.
class FakeHidTransport : public HidTransport {
public:
    FakeHidDevice& Add(const std::string& path, unsigned short vendorId, std::optional<SimOptions> sim = SimOptions{},
                       FakeHidFaults faults = {});
    void SetPlugged(const std::string& path, bool plugged);
    void FailWrites(const std::string& path);
    std::vector<std::string> OutputReports(const std::string& path) const;
    std::vector<std::string> Bodies(const std::string& path) const;
    int Opens(const std::string& path) const;
    // Text to come as the next input report of `path` (padded with zeros to its length).
    void QueueInputReport(const std::string& path, const std::string& report);
    std::optional<WireFields> Stored(const std::string& path) const;

    int Reads(const std::string& path) const;
    // While held, a read waits for its report however long it takes: frames sent meanwhile wait.
    void HoldReads(bool hold);
    // Until the channel's thread waits in a held read.
    bool WaitForHeldRead();

    // The channel whose sends the quiet test waits for.
    void Watch(const HidChannel* channel) { channel_ = channel; }
    // Until the watched channel has written the frame that waited and read every report the device
    // had for it; at once when no device is open. False after the safety net of five seconds.
    bool WaitUntilQuiet();

    // A lock on `path` is held (by any channel on this transport).
    bool Locked(const std::string& path) const;

    std::vector<HidDeviceInfo> Enumerate() override;
    // As the device node's lock: refused while another holds it, and for a device that is not there.
    std::unique_ptr<HidDeviceLock> Lock(const std::string& path) override;
    std::unique_ptr<HidDevice> Open(const std::string& path) override;

private:
    class Handle;
    class NodeLock;
    FakeHidDevice* Find(const std::string& path);  // with mutex_ held
    const FakeHidDevice* Find(const std::string& path) const;
    int Write(FakeHidDevice& device, const unsigned char* data, std::size_t length);
    int Read(FakeHidDevice& device, unsigned char* data, std::size_t length, int milliseconds);
    void Answer(FakeHidDevice& device, const std::string& body);  // with mutex_ held

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::list<FakeHidDevice> devices_;
    std::vector<std::string> locked_;
    const HidChannel* channel_ = nullptr;
    unsigned events_ = 0;      // writes, reports queued and reports read
    unsigned quietAfter_ = 0;  // events_ as a read began with nothing waiting and nothing to read
    bool hold_ = false;
    bool readHeld_ = false;
};
