#pragma once
#include <windows.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "device/SerialWatchOutput.h"

// The serial port on Win32: CreateFile on \\.\COMn (exclusive by nature), a DCB for the line,
// overlapped writes, and a watch thread that waits in WaitCommEvent for EV_RXCHAR and moves what
// arrived into the ReceiveQueue.
class Win32SerialChannel : public SerialChannelBase {
public:
    Win32SerialChannel();
    ~Win32SerialChannel() override;
    Win32SerialChannel(const Win32SerialChannel&) = delete;
    Win32SerialChannel& operator=(const Win32SerialChannel&) = delete;

    bool open(const std::string& portName, int baud, int byteSize, int stopBits, int parity) override;
    int write(const std::string& bytes) override;
    void close() override;
    bool running() const override;
    bool watching() const override;

private:
    struct Port;
    void WatchComm(Port& port);

    std::unique_ptr<Port> port_;  // destroyed (thread joined) before the base's output
};
