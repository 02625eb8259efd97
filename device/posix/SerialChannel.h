#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "device/SerialTransport.h"

// The serial port on termios: opens and configures the tty (raw, 9600 8N2, flock and TIOCEXCL),
// writes frames, and runs a poll watch thread that moves received bytes into the ReceiveQueue.
class SerialChannel : public SerialTransport {
public:
    SerialChannel();
    ~SerialChannel() override;
    SerialChannel(const SerialChannel&) = delete;
    SerialChannel& operator=(const SerialChannel&) = delete;

    void SetNotifyTarget(QObject* target) override;
    bool open(const std::string& portName, int baud, int byteSize, int stopBits, int parity) override;
    const std::string& OpenFailure() const override { return openFailure_; }
    int write(const std::string& bytes) override;
    void close() override;
    void BuffFullBoxClosed() override;
    unsigned long long TakeDroppedReads() override;
    bool running() const override;
    bool watching() const override;
    const std::string& devicePath() const override { return devicePath_; }
    ReceiveQueue& queue() override { return queue_; }

    // Tests: called on the watch thread each time the port is readable, before its reads.
    using BeforeReadHook = std::function<void(int fd)>;
    void SetBeforeReadHook(BeforeReadHook hook);

private:
    struct Port;
    class Relay;
    struct RelayDeleter {
        void operator()(Relay* relay) const;
    };
    void WatchComm(Port& port);

    ReceiveQueue queue_;
    std::atomic<unsigned> published_{0};
    // Set by the watch thread when it posts "buff full", cleared when the user closes that box: a
    // flood gives one box, not one per read.
    std::atomic<bool> buffFullShown_{false};
    std::atomic<unsigned long long> droppedReads_{0};
    std::string openFailure_;
    std::unique_ptr<Relay, RelayDeleter> relay_;
    BeforeReadHook beforeRead_;
    std::string devicePath_;
    std::unique_ptr<Port> port_;  // after relay_: destroyed (thread joined) before it
};
