#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "device/SerialWatchOutput.h"

// The serial port on termios: opens and configures the tty (raw, 9600 8N2, flock and TIOCEXCL),
// writes frames, and runs a poll watch thread that moves received bytes into the ReceiveQueue.
class SerialChannel : public SerialChannelBase {
public:
    SerialChannel();
    ~SerialChannel() override;
    SerialChannel(const SerialChannel&) = delete;
    SerialChannel& operator=(const SerialChannel&) = delete;

    bool open(const std::string& portName, int baud, int byteSize, int stopBits, int parity) override;
    int write(const std::string& bytes) override;
    void close() override;
    bool running() const override;
    bool watching() const override;

    // Tests: called on the watch thread each time the port is readable, before its reads.
    using BeforeReadHook = std::function<void(int fd)>;
    void SetBeforeReadHook(BeforeReadHook hook);

private:
    struct Port;
    void WatchComm(Port& port);

    BeforeReadHook beforeRead_;
    std::unique_ptr<Port> port_;  // destroyed (thread joined) before the base's output
};
