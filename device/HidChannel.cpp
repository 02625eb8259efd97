#include "device/HidChannel.h"

#include <QtGlobal>
#include <algorithm>
#include <chrono>

#include "device/ReceiveQueue.h"
#include "device/StopSignals.h"
#include "protocol/Frames.h"

const std::size_t HidChannel::kReceiveTextLimit = kResponseTextLimit;

namespace {
// The largest report the channel handles; a device that claims more is read and written in this.
constexpr std::size_t kReportBufferSize = 256;
}  // namespace

HidChannel::HidChannel(std::shared_ptr<HidTransport> transport) : transport_(std::move(transport)) {}

HidChannel::~HidChannel() {
    {
        std::unique_lock lock(mutex_);
        stopping_ = true;
        DropDevice(lock);
    }
    wake_.notify_all();
    // A stalled call still ends within the kernel's timeout; the worker then closes what it held.
    if (worker_.joinable()) worker_.join();
}

void HidChannel::UseTransport(std::shared_ptr<HidTransport> transport) {
    Unclaim();
    Release();
    std::lock_guard lock(mutex_);
    transport_ = std::move(transport);
}

HidTransport* HidChannel::Transport() {
    std::lock_guard lock(mutex_);
    if (!transport_) transport_ = SystemHidTransport();
    return transport_.get();
}

bool HidChannel::Open(const std::string& path) {
    Release();
    if (path.empty()) return false;
    HidTransport* transport = Transport();
    if (!transport) return false;
    OpenDevice opened;
    {
        std::lock_guard lock(mutex_);
        opened.transport = transport_;
    }
    if (!claim_ || claimedPath_ != path) {
        opened.lock = transport->Lock(path);
        if (!opened.lock) return false;
    }
    opened.device = transport->Open(path);
    if (!opened.device) return false;
    {
        std::lock_guard lock(mutex_);
        outputLength_ = std::clamp<std::size_t>(opened.device->OutputReportLength(), 1, kReportBufferSize);
        inputLength_ = std::clamp<std::size_t>(opened.device->InputReportLength(), 1, kReportBufferSize);
        open_ = std::move(opened);
        openPath_ = path;
        ++generation_;
        if (!worker_.joinable()) StartWorker();
    }
    wake_.notify_all();
    return true;
}

void HidChannel::Release() {
    std::unique_lock lock(mutex_);
    DropDevice(lock);
}

void HidChannel::DropDevice(std::unique_lock<std::mutex>& lock) {
    OpenDevice released = std::move(open_);
    open_ = OpenDevice();
    openPath_.clear();
    ++generation_;
    sendPending_ = false;
    receiveText_.clear();
    if (!released.device) return;
    HidDevice* device = released.device.get();
    if (!callEnded_.wait_for(lock, std::chrono::milliseconds(kReleaseWaitMs), [&] { return deviceInCall_ != device; })) {
        abandoned_.push_back(std::move(released));
        return;
    }
    released = OpenDevice();
}

bool HidChannel::Claim(const std::string& path) {
    if (claim_ && claimedPath_ == path) return true;
    Unclaim();
    if (path.empty()) return false;
    HidTransport* transport = Transport();
    if (!transport) return false;
    {
        // The open device of that path already holds its lock: the claim takes it over.
        std::lock_guard lock(mutex_);
        if (open_.device && openPath_ == path) claim_ = std::move(open_.lock);
    }
    if (!claim_) claim_ = transport->Lock(path);
    if (claim_) claimedPath_ = path;
    return claim_ != nullptr;
}

void HidChannel::Unclaim() {
    if (!claim_) return;
    bool openUnderClaim = false;
    {
        std::lock_guard lock(mutex_);
        openUnderClaim = open_.device && !open_.lock;
    }
    // A device open under the claim has no lock of its own: it goes with the claim.
    if (openUnderClaim) Release();
    claim_.reset();
    claimedPath_.clear();
}

bool HidChannel::IsOpen() const {
    std::lock_guard lock(mutex_);
    return open_.device != nullptr;
}

void HidChannel::Send(const std::string& body) {
    const std::string frame = HidReport(body);
    std::lock_guard lock(mutex_);
    outputReport_.assign(outputLength_, 0);
    std::copy_n(frame.begin(), std::min(frame.size(), outputLength_), outputReport_.begin());
    sendPending_ = true;
    ++sendCount_;
}

bool HidChannel::SendPending() const {
    std::lock_guard lock(mutex_);
    return sendPending_;
}

std::string HidChannel::TakeReply() {
    std::string text;
    {
        std::lock_guard lock(mutex_);
        text.swap(receiveText_);
    }
    return StripReply(text);
}

std::size_t HidChannel::OutputReportLength() const {
    std::lock_guard lock(mutex_);
    return outputLength_;
}

std::size_t HidChannel::InputReportLength() const {
    std::lock_guard lock(mutex_);
    return inputLength_;
}

void HidChannel::StartWorker() {
    try {
        worker_ = std::thread([this] { Work(); });
    } catch (const std::system_error& error) {
        // Without the worker nothing is sent or received: every exchange ends as a silent one.
        qWarning("HID channel: cannot start its thread: %s", error.what());
    }
}

void HidChannel::Work() {
    KeepStopSignalsFromThisThread();
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (!open_.device) {
            wake_.wait(lock, [this] { return stopping_ || open_.device; });
            continue;
        }
        HidDevice* device = open_.device.get();
        const unsigned generation = generation_;
        auto callUnlocked = [&](auto call) {
            deviceInCall_ = device;
            lock.unlock();
            const int result = call();
            lock.lock();
            deviceInCall_ = nullptr;
            callEnded_.notify_all();
            // A release that stopped waiting for this call left the device here to close.
            abandoned_.clear();
            return result;
        };
        if (sendPending_) {
            // Taken first: nothing is read while a frame waits.
            const std::vector<unsigned char> report = outputReport_;
            const unsigned sent = sendCount_;
            const int written = callUnlocked([&] { return device->WriteReport(report.data(), report.size()); });
            if (generation != generation_) continue;
            // Pending until it has left, unless a newer frame came meanwhile: that one goes next.
            if (sent == sendCount_) sendPending_ = false;
            if (written < 0) {
                qWarning("HID channel: the device took no report; released");
                DropDevice(lock);
            }
            continue;
        }
        const std::size_t length = inputLength_;
        unsigned char buffer[kReportBufferSize] = {};
        const int read = callUnlocked([&] { return device->ReadReport(buffer, length, kReadTimeoutMs); });
        if (generation != generation_) continue;  // released meanwhile: not this device's text
        if (read < 0) {
            // A device that has gone fails every read at once: reading on would spin.
            qWarning("HID channel: reading the device failed; released");
            DropDevice(lock);
            continue;
        }
        // The report number and the padding are NUL bytes; a reply over several reports joins up.
        for (int index = 0; index < read; ++index)
            if (buffer[index] != 0) receiveText_.push_back(static_cast<char>(buffer[index]));
        if (receiveText_.size() > kReceiveTextLimit) receiveText_.erase(0, receiveText_.size() - kReceiveTextLimit);
    }
}
