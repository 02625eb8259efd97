#pragma once
#include <QEvent>
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "link/ReceiveQueue.h"

class QObject;

// Posted to the notify target by the watch thread: bytes arrived (one event per receive event).
inline const QEvent::Type kReceiveNotification = static_cast<QEvent::Type>(QEvent::User + 1);
// Posted once when the device behind the open port has gone (hang-up or a resource error).
inline const QEvent::Type kDeviceGoneNotification = static_cast<QEvent::Type>(QEvent::User + 2);
// Posted when the watch thread has a message for the user ("buff full", thread creation failure);
// the user-interface thread shows it. The text travels in a MessageEvent.
inline const QEvent::Type kChannelMessageNotification = static_cast<QEvent::Type>(QEvent::User + 3);

class ChannelMessageEvent : public QEvent {
public:
    explicit ChannelMessageEvent(std::string text) : QEvent(kChannelMessageNotification), text(std::move(text)) {}
    std::string text;
};

// The one owner of the programmer's serial port: opens and configures it (raw, 9600 8N2, exclusive),
// writes frames, and runs the watch thread that moves received bytes into the ReceiveQueue.
class SerialChannel {
public:
    SerialChannel();
    ~SerialChannel();
    SerialChannel(const SerialChannel&) = delete;
    SerialChannel& operator=(const SerialChannel&) = delete;

    void SetNotifyTarget(QObject* target);

    // Callers pass (name, 9600, 8, 2, 0): stop bits and parity in the Windows coding.
    bool open(const std::string& portName, int baud, int byteSize, int stopBits, int parity);
    // Number of bytes written; 0 when the channel is not running or the write failed.
    int write(const std::string& bytes);
    void close();

    bool running() const;
    ReceiveQueue& queue() { return queue_; }

private:
    struct Port;
    ReceiveQueue queue_;
    std::unique_ptr<Port> port_;
};
