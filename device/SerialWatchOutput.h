#pragma once
#include <QObject>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "device/ReceiveQueue.h"
#include "device/SerialTransport.h"

class QEvent;

// What a serial port's watch thread hands to the user-interface thread, the same on every
// platform: the received bytes go into the ring, the notifications of device/SerialTransport.h
// are posted to the notify target, and a flood is counted and shown as one "buff full" box.
class SerialWatchOutput {
public:
    SerialWatchOutput();
    ~SerialWatchOutput();
    SerialWatchOutput(const SerialWatchOutput&) = delete;
    SerialWatchOutput& operator=(const SerialWatchOutput&) = delete;

    // User-interface thread, with no watch thread running.
    void SetNotifyTarget(QObject* target);
    bool HasTarget() const { return relay_ != nullptr; }

    // Watch thread: hands a notification on (deleted when there is no target).
    void Post(QEvent* event);
    // Watch thread: one read's bytes into the ring; what does not fit is dropped and counted, and
    // the first drop while no box is up posts "buff full".
    void Received(const char* bytes, std::size_t count);

    void BuffFullBoxClosed();
    unsigned long long TakeDroppedReads();
    ReceiveQueue& queue() { return queue_; }

private:
    class Relay;
    struct RelayDeleter {
        void operator()(Relay* relay) const;
    };
    ReceiveQueue queue_;
    std::atomic<unsigned> published_{0};
    // Set by the watch thread when it posts "buff full", cleared when the user closes that box: a
    // flood gives one box, not one per read.
    std::atomic<bool> buffFullShown_{false};
    std::atomic<unsigned long long> droppedReads_{0};
    std::unique_ptr<Relay, RelayDeleter> relay_;
};

// What every platform's serial port shares: the watch output, the failure and path of the last
// open, and how its watch thread starts. The platform opens, writes, closes and watches.
class SerialChannelBase : public SerialTransport {
public:
    void SetNotifyTarget(QObject* target) override;
    const std::string& OpenFailure() const override { return openFailure_; }
    void BuffFullBoxClosed() override { output_.BuffFullBoxClosed(); }
    unsigned long long TakeDroppedReads() override { return output_.TakeDroppedReads(); }
    const std::string& devicePath() const override { return devicePath_; }
    ReceiveQueue& queue() override { return output_.queue(); }

protected:
    // Runs `watch` on `thread`, with `watching` set until the thread says otherwise; false (and
    // OpenFailure saying why) when the system gives no thread.
    bool StartWatchThread(std::thread& thread, std::atomic<bool>& watching, std::function<void()> watch);

    SerialWatchOutput output_;
    std::string openFailure_;
    std::string devicePath_;
};
