#pragma once
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "device/HidTransport.h"

// The HID channel: one open device, the frame waiting to go out and the text received since the
// last take. Open, Release, Claim, Send and TakeReply belong to the user-interface thread; one
// worker thread sends the waiting frame and reads input reports. The worker touches nothing but
// the channel's own guarded state, and waits without a device open.
class HidChannel {
public:
    // No transport: the system's.
    explicit HidChannel(std::shared_ptr<HidTransport> transport = nullptr);
    ~HidChannel();
    HidChannel(const HidChannel&) = delete;
    HidChannel& operator=(const HidChannel&) = delete;

    // Tests put a fake in place of the system's HID layer; the open device is released first.
    void UseTransport(std::shared_ptr<HidTransport> transport);
    // nullptr when the system has no HID layer.
    HidTransport* Transport();

    // Releases the open device, then locks and opens `path` (an empty path opens nothing). False
    // also when another holds the device's lock. A frame still waiting for the released device is
    // dropped, and so is text it sent that was not taken.
    bool Open(const std::string& path);
    // The device is closed and unlocked (unless claimed) once the worker's call on it has ended.
    // Waits for that call at most kReleaseWaitMs: a write the device stalls lasts the kernel's USB
    // timeout, and the user-interface thread must not. A call still running then keeps the device
    // until it returns; the worker closes it.
    void Release();
    bool IsOpen() const;

    // Keeps `path` locked from now until Unclaim or a claim of another path, also while no
    // exchange has it open: a connection holds its programmer as a serial connection holds its
    // port. False when another holds it; a claim of another path is given up either way.
    bool Claim(const std::string& path);
    void Unclaim();

    // Frames the body (0x00 SOH body ETX EOT, zero-padded to the device's output report length,
    // cut there when longer) and leaves it for the worker, which sends it within one read
    // timeout. A frame sent before that replaces the one waiting. Without a device it waits in
    // vain: nothing is written.
    void Send(const std::string& body);
    // A frame waits or is being written.
    bool SendPending() const;

    // The text received since the last take, every SOH and every ETX EOT pair removed.
    std::string TakeReply();

    // Report lengths of the open device (with the report number); the last device's otherwise.
    std::size_t OutputReportLength() const;
    std::size_t InputReportLength() const;

    // The longest read the worker blocks in: a waiting frame leaves within it.
    static constexpr int kReadTimeoutMs = 20;
    // The longest a release waits for the worker's call on the device (many read timeouts).
    static constexpr int kReleaseWaitMs = 250;
    // The received text keeps its newest bytes up to this size, as the serial reply text does.
    static const std::size_t kReceiveTextLimit;

private:
    // An open device with what must outlive it: the lock taken for it (none when claimed) and the
    // transport it came from. Members are destroyed device first.
    struct OpenDevice {
        std::shared_ptr<HidTransport> transport;
        std::unique_ptr<HidDeviceLock> lock;
        std::unique_ptr<HidDevice> device;
    };

    void Work();
    void StartWorker();
    // Releases the device (with `lock` held): closed at once, or by the worker when its call on
    // the device has not ended within kReleaseWaitMs.
    void DropDevice(std::unique_lock<std::mutex>& lock);

    std::shared_ptr<HidTransport> transport_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    // Guarded by mutex_. Never closed under a running call of the worker.
    OpenDevice open_;
    std::string openPath_;
    HidDevice* deviceInCall_ = nullptr;  // the worker writes or reads it without the lock
    std::condition_variable callEnded_;
    std::vector<OpenDevice> abandoned_;  // released under a call that had not ended: the worker closes them
    unsigned generation_ = 0;  // counts the devices opened: a read of a released one is dropped
    std::vector<unsigned char> outputReport_;
    bool sendPending_ = false;  // until the frame has been written
    unsigned sendCount_ = 0;
    std::string receiveText_;
    std::size_t outputLength_ = kFallbackReportLength;
    std::size_t inputLength_ = kFallbackReportLength;
    bool stopping_ = false;
    std::thread worker_;  // started at the first open
    // The user-interface thread's alone.
    std::string claimedPath_;
    std::unique_ptr<HidDeviceLock> claim_;
};
