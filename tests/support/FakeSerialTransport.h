#pragma once
#include <QPointer>
#include <optional>
#include <string>
#include <vector>

#include "device/SerialTransport.h"
#include "sim/ProgrammerSim.h"

// A serial port in process, for a session without a tty: every written frame goes to the
// simulator's answers and its reply comes back through the receive queue and a notification, as
// the watch thread would deliver it. Runs on the user-interface thread alone.
class FakeSerialTransport : public SerialTransport {
public:
    // No simulator: a programmer that answers nothing.
    explicit FakeSerialTransport(std::optional<SimOptions> sim = SimOptions{}) {
        if (sim) sim_.emplace(*sim);
    }

    // Set: every open fails with this text.
    std::optional<std::string> openFails;

    struct OpenCall {
        std::string portName;
        int baud, byteSize, stopBits, parity;
        bool operator==(const OpenCall&) const = default;
    };
    std::vector<OpenCall> opens;
    std::vector<std::string> written;  // byte for byte

    void SetNotifyTarget(QObject* target) override { target_ = target; }
    bool open(const std::string& portName, int baud, int byteSize, int stopBits, int parity) override;
    const std::string& OpenFailure() const override { return openFailure_; }
    int write(const std::string& bytes) override;
    void close() override { open_ = false; }
    void BuffFullBoxClosed() override {}
    unsigned long long TakeDroppedReads() override { return 0; }
    bool running() const override { return open_; }
    bool watching() const override { return open_; }
    const std::string& devicePath() const override { return devicePath_; }
    ReceiveQueue& queue() override { return queue_; }

private:
    std::optional<ProgrammerSim> sim_;
    QPointer<QObject> target_;
    ReceiveQueue queue_;
    std::string openFailure_;
    std::string devicePath_;
    std::string pending_;  // written bytes not yet a whole frame
    bool open_ = false;
};
