/*
 * Feeds each whole frame written to the port into the simulator and queues the wire form of its
 * reply for the reader, then posts a receive notification to the target, as the watch thread
 * would.
 */
#include "support/FakeSerialTransport.h"

#include <QCoreApplication>

bool FakeSerialTransport::open(const std::string& portName, int baud, int byteSize, int stopBits, int parity) {
    close();
    opens.push_back({portName, baud, byteSize, stopBits, parity});
    devicePath_ = SerialDevicePath(portName);
    openFailure_ = openFails.value_or(std::string());
    open_ = !openFails;
    return open_;
}

int FakeSerialTransport::write(const std::string& bytes) {
    if (!open_ || bytes.empty()) return 0;
    written.push_back(bytes);
    pending_ += bytes;
    // A write may end mid-frame, so frames are taken from pending_, which keeps any partial frame
    // for later writes.
    while (const std::optional<std::string> body = NextFrameBody(pending_)) {
        if (!sim_) continue;
        const std::optional<std::string> reply = sim_->Answer(*body);
        if (!reply) continue;
        const std::string wire = sim_->Wire(*reply);
        queue_.PushAll(wire.data(), wire.size());
        if (target_) QCoreApplication::postEvent(target_, new QEvent(kReceiveNotification));
    }
    return static_cast<int>(bytes.size());
}
