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
// last take. Open, Release, Send and TakeReply belong to the user-interface thread; one worker
// thread sends the waiting frame and reads input reports. The worker touches nothing but the
// channel's own guarded state, and waits without a device open.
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

    // Releases the open device, then opens `path` (an empty path opens nothing). A frame still
    // waiting for the released device is dropped, and so is text it sent that was not taken.
    bool Open(const std::string& path);
    void Release();
    bool IsOpen() const;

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
    // The received text keeps its newest bytes up to this size, as the serial reply text does.
    static const std::size_t kReceiveTextLimit;

private:
    void Work();
    void StartWorker();
    // Releases the device, waiting for a call of the worker on it to end (with `lock` held).
    void DropDevice(std::unique_lock<std::mutex>& lock);

    std::shared_ptr<HidTransport> transport_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    // Guarded by mutex_. A release waits for the worker's call on the device to end (one read
    // timeout at most), so the device is closed when it returns and never under a running call.
    std::unique_ptr<HidDevice> device_;
    bool workerInCall_ = false;  // the worker writes or reads the device without the lock
    std::condition_variable callEnded_;
    unsigned generation_ = 0;  // counts the devices opened: a read of a released one is dropped
    std::vector<unsigned char> outputReport_;
    bool sendPending_ = false;  // until the frame has been written
    unsigned sendCount_ = 0;
    std::string receiveText_;
    std::size_t outputLength_ = kFallbackReportLength;
    std::size_t inputLength_ = kFallbackReportLength;
    bool stopping_ = false;
    std::thread worker_;  // started at the first open
};
