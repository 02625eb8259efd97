/*
 * An in-memory HID transport for tests; all its state sits behind one mutex_ and is signalled
 * through changed_. Tests add devices by path, each with an optional simulator and faults, and
 * Open gives the channel a Handle whose writes and reads come back to Write and Read here. When a
 * written report holds a whole frame, it is recorded and answered by the simulator, and the reply
 * is cut into zero-padded input reports for Read to hand out. Writes, reads and queued reports all
 * raise events_; WaitUntilQuiet, HoldReads and WaitForHeldRead let a test wait on the reading side
 * or freeze it.
 */
#include "support/FakeHidTransport.h"

#include <algorithm>
#include <chrono>

class FakeHidTransport::Handle : public HidDevice {
public:
    Handle(FakeHidTransport& transport, FakeHidDevice& device) : transport_(transport), device_(device) {}
    // Each destroyed handle counts as one close of its device.
    ~Handle() override { ++device_.closes; }
    int WriteReport(const unsigned char* data, std::size_t length) override { return transport_.Write(device_, data, length); }
    int ReadReport(unsigned char* data, std::size_t length, int milliseconds) override {
        return transport_.Read(device_, data, length, milliseconds);
    }
    std::size_t OutputReportLength() const override { return device_.outputLength; }
    std::size_t InputReportLength() const override { return device_.inputLength; }

private:
    FakeHidTransport& transport_;
    FakeHidDevice& device_;  // lengths are set before the device is opened and never change
};

class FakeHidTransport::NodeLock : public HidDeviceLock {
public:
    NodeLock(FakeHidTransport& transport, std::string path) : transport_(transport), path_(std::move(path)) {}
    // Removing the path from locked_ lets a later Lock of the same path succeed.
    ~NodeLock() override {
        std::lock_guard lock(transport_.mutex_);
        auto& locked = transport_.locked_;
        locked.erase(std::find(locked.begin(), locked.end(), path_));
    }

private:
    FakeHidTransport& transport_;
    std::string path_;
};

// Returns null for an unknown or unplugged path, and while another NodeLock for the same path is
// alive, so a path has at most one holder at a time.
std::unique_ptr<HidDeviceLock> FakeHidTransport::Lock(const std::string& path) {
    std::lock_guard lock(mutex_);
    const FakeHidDevice* device = Find(path);
    if (!device || !device->plugged || std::find(locked_.begin(), locked_.end(), path) != locked_.end()) return nullptr;
    locked_.push_back(path);
    return std::make_unique<NodeLock>(*this, path);
}

bool FakeHidTransport::Locked(const std::string& path) const {
    std::lock_guard lock(mutex_);
    return std::find(locked_.begin(), locked_.end(), path) != locked_.end();
}

FakeHidDevice& FakeHidTransport::Add(const std::string& path, unsigned short vendorId, std::optional<SimOptions> sim,
                                     FakeHidFaults faults) {
    std::lock_guard lock(mutex_);
    FakeHidDevice& device = devices_.emplace_back();
    device.path = path;
    device.vendorId = vendorId;
    if (sim) device.sim.emplace(*sim);
    device.faults = std::move(faults);
    return device;
}

// Takes no lock of its own; every caller here already holds mutex_. The const form reuses this
// search.
FakeHidDevice* FakeHidTransport::Find(const std::string& path) {
    for (FakeHidDevice& device : devices_)
        if (device.path == path) return &device;
    return nullptr;
}

const FakeHidDevice* FakeHidTransport::Find(const std::string& path) const {
    return const_cast<FakeHidTransport*>(this)->Find(path);
}

// The notify comes after the lock is released, so a read waiting on this device wakes up; if the
// device was unplugged, that read returns -1.
void FakeHidTransport::SetPlugged(const std::string& path, bool plugged) {
    {
        std::lock_guard lock(mutex_);
        if (FakeHidDevice* device = Find(path)) device->plugged = plugged;
    }
    changed_.notify_all();
}

void FakeHidTransport::FailWrites(const std::string& path) {
    std::lock_guard lock(mutex_);
    if (FakeHidDevice* device = Find(path)) device->failWrites = true;
}

std::vector<std::string> FakeHidTransport::OutputReports(const std::string& path) const {
    std::lock_guard lock(mutex_);
    const FakeHidDevice* device = Find(path);
    return device ? device->outputReports : std::vector<std::string>{};
}

std::vector<std::string> FakeHidTransport::Bodies(const std::string& path) const {
    std::lock_guard lock(mutex_);
    const FakeHidDevice* device = Find(path);
    return device ? device->bodies : std::vector<std::string>{};
}

int FakeHidTransport::Opens(const std::string& path) const {
    std::lock_guard lock(mutex_);
    const FakeHidDevice* device = Find(path);
    return device ? device->opens : 0;
}

std::optional<WireFields> FakeHidTransport::Stored(const std::string& path) const {
    std::lock_guard lock(mutex_);
    const FakeHidDevice* device = Find(path);
    if (!device || !device->sim) return std::nullopt;
    return device->sim->stored();
}

// The report is padded with zero bytes to the device's input length and counted as an event, so
// WaitUntilQuiet cannot report quiet while it is unread. An unknown path is ignored.
void FakeHidTransport::QueueInputReport(const std::string& path, const std::string& report) {
    {
        std::lock_guard lock(mutex_);
        FakeHidDevice* device = Find(path);
        if (!device) return;
        std::string padded = report;
        if (padded.size() < device->inputLength) padded.resize(device->inputLength, '\0');
        device->inputReports.push_back(padded);
        ++events_;
    }
    changed_.notify_all();
}

std::vector<HidDeviceInfo> FakeHidTransport::Enumerate() {
    std::lock_guard lock(mutex_);
    std::vector<HidDeviceInfo> list;
    for (const FakeHidDevice& device : devices_)
        if (device.plugged) list.push_back({device.path, device.vendorId, 0x5750});
    return list;
}

std::unique_ptr<HidDevice> FakeHidTransport::Open(const std::string& path) {
    std::lock_guard lock(mutex_);
    FakeHidDevice* device = Find(path);
    // An unknown or unplugged path gives null and adds no open.
    if (!device || !device->plugged) return nullptr;
    ++device->opens;
    // Reports that a closed handle did not read are gone with it; the channel holds one at a time.
    for (FakeHidDevice& other : devices_) other.inputReports.clear();
    return std::make_unique<Handle>(*this, *device);
}

// Every write counts as an event, failed ones included. An unplugged device, or one set to fail
// writes, returns -1 and records nothing. The frame body is looked for in this one report only, so
// nothing carries over from an earlier write.
int FakeHidTransport::Write(FakeHidDevice& device, const unsigned char* data, std::size_t length) {
    {
        std::lock_guard lock(mutex_);
        ++events_;
        if (!device.plugged || device.failWrites) return -1;
        const std::string report(reinterpret_cast<const char*>(data), length);
        device.outputReports.push_back(report);
        std::string pending = report;
        if (const std::optional<std::string> body = NextFrameBody(pending)) Answer(device, *body);
    }
    changed_.notify_all();
    return static_cast<int>(length);
}

void FakeHidTransport::Answer(FakeHidDevice& device, const std::string& body) {
    // The body is recorded before any fault applies. unplugOn unplugs the device instead of
    // answering. No reports are queued when there is no simulator, no reply, or a silent
    // simulator.
    device.bodies.push_back(body);
    if (device.faults.unplugOn && device.faults.unplugOn(body)) {
        device.plugged = false;
        return;
    }
    if (!device.sim) return;
    const std::optional<std::string> reply = device.sim->Answer(body);
    if (!reply || device.sim->options().silent) return;
    std::string wire = device.faults.garbage ? std::string("#?x\x7f garbage ~~") : device.sim->Wire(*reply);
    wire += std::string(device.faults.floodBytes, 'Z');
    // Example: an input length of 65 leaves room for 64 bytes. With bytesPerReport set to 10, a
    // 25-byte wire goes out as three reports carrying 10, 10 and 5 bytes; each starts with a 0
    // byte and is padded with zeros to 65.
    const std::size_t room = device.inputLength - 1;  // after the report number
    const std::size_t step = device.faults.bytesPerReport ? std::min(device.faults.bytesPerReport, room) : room;
    if (device.faults.zeroReportFirst) device.inputReports.emplace_back(device.inputLength, '\0');
    for (std::size_t at = 0; at < wire.size(); at += step) {
        std::string report(1, '\0');
        report += wire.substr(at, step);
        report.resize(device.inputLength, '\0');
        device.inputReports.push_back(std::move(report));
    }
}

int FakeHidTransport::Read(FakeHidDevice& device, unsigned char* data, std::size_t length, int milliseconds) {
    // Asked before the lock: the channel's lock is never taken inside the fake's.
    const bool sendWaiting = channel_ && channel_->SendPending();
    std::unique_lock lock(mutex_);
    ++device.reads;
    // A read that finds nothing queued and no send waiting means the channel has caught up, so
    // quietAfter_ records the event count at that moment for WaitUntilQuiet.
    if (device.inputReports.empty() && !sendWaiting) {
        quietAfter_ = events_;
        changed_.notify_all();
    }
    auto ready = [&] { return !device.plugged || !device.inputReports.empty(); };
    // While reads are held, this read waits with no timeout until the hold is lifted, input
    // arrives or the device is unplugged, and readHeld_ tells WaitForHeldRead that it is parked.
    // Otherwise it waits at most the given milliseconds.
    if (hold_) {
        readHeld_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return !hold_ || ready(); });
        readHeld_ = false;
    } else {
        changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), ready);
    }
    // An unplugged device returns -1 even when reports are queued, and 0 means the wait timed out.
    // A report longer than the caller's buffer is cut to that buffer's length.
    if (!device.plugged) return -1;
    if (device.inputReports.empty()) return 0;
    const std::string report = std::move(device.inputReports.front());
    device.inputReports.pop_front();
    ++events_;
    const std::size_t n = std::min(length, report.size());
    std::copy_n(report.data(), n, data);
    return static_cast<int>(n);
}

// Quiet means either the channel is closed, or no send is pending, no device has unread input and
// no event has come since the last idle read. The channel is asked before mutex_ is taken, as in
// Read. After 5 seconds it gives up and returns false.
bool FakeHidTransport::WaitUntilQuiet() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        const bool open = channel_ && channel_->IsOpen();
        const bool sendWaiting = channel_ && channel_->SendPending();
        std::unique_lock lock(mutex_);
        if (!open) return true;
        const bool nothingToRead =
            std::all_of(devices_.begin(), devices_.end(), [](const FakeHidDevice& d) { return d.inputReports.empty(); });
        if (!sendWaiting && nothingToRead && quietAfter_ == events_) return true;
        // Woken at every read the channel starts and every write.
        changed_.wait_for(lock, std::chrono::milliseconds(50));
    }
    return false;
}

int FakeHidTransport::Reads(const std::string& path) const {
    std::lock_guard lock(mutex_);
    const FakeHidDevice* device = Find(path);
    return device ? device->reads : 0;
}

void FakeHidTransport::HoldReads(bool hold) {
    {
        std::lock_guard lock(mutex_);
        hold_ = hold;
    }
    // The notify wakes held reads once the hold is lifted.
    changed_.notify_all();
}

bool FakeHidTransport::WaitForHeldRead() {
    std::unique_lock lock(mutex_);
    // True once a read has parked under HoldReads within 5 seconds.
    return changed_.wait_for(lock, std::chrono::seconds(5), [this] { return readHeld_; });
}
