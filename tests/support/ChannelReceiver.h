#pragma once
#include <QObject>
#include <QTest>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "device/ReceiveQueue.h"
#include "device/SerialTransport.h"

// Stands in for the main window: counts the serial channel's notifications and drains the ring as
// the receive handler does.
class ChannelReceiver : public QObject {
public:
    explicit ChannelReceiver(SerialTransport& channel) : channel_(channel) {}
    int receives = 0;
    int gone = 0;
    std::vector<std::string> messages;
    std::string responseText;
    bool drains = true;  // false: a user-interface thread too busy to drain, the ring stays as it is

protected:
    bool event(QEvent* e) override {
        if (e->type() == kReceiveNotification) {
            ++receives;
            if (drains) responseText += TakeReceivedText(channel_.queue());
            return true;
        }
        if (e->type() == kDeviceGoneNotification) {
            ++gone;
            return true;
        }
        if (e->type() == kChannelMessageNotification) {
            messages.push_back(static_cast<ChannelMessageEvent*>(e)->text);
            return true;
        }
        return QObject::event(e);
    }

private:
    SerialTransport& channel_;
};

// Dispatches events until the condition holds; the deadline only guards against a hang.
inline bool WaitFor(const std::function<bool()>& condition,
                    std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QTest::qWait(5);
    }
    return true;
}
