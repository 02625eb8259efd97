#pragma once
#include <QEvent>
#include <memory>
#include <string>

#include "device/ReceiveQueue.h"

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

inline constexpr const char* kBuffFullMessage = "buff full";
inline constexpr const char* kWatchThreadErrorMessage = "Error while creating ThreadWatchComm, ";

// The path of a port name as the system opens it: on Linux a name beginning with "/" is a path,
// any other lives in /dev ("ttyACM0", "pts/3" as a device list may name it).
std::string SerialDevicePath(const std::string& portName);

// A port name as a user types it on a command line: a name with a "/" that does not begin with
// one is taken from the working directory ("run/ttyT"); a bare name stays a name of /dev.
std::string TypedPortName(const std::string& portName);

// The programmer's serial port as the session drives it: open and configure (raw, exclusive),
// write frames, and a watch thread that moves received bytes into the ReceiveQueue and posts
// the notifications above to the notify target. open, write and close belong to the
// user-interface thread. One implementation per platform; tests may put a fake in its place.
class SerialTransport {
public:
    virtual ~SerialTransport() = default;

    // Where the notifications go; set on the user-interface thread before open.
    virtual void SetNotifyTarget(QObject* target) = 0;

    // Callers pass (name, 9600, 8, 2, 0): stop bits and parity in the Windows coding
    // (stop bits 0 one, 1 one and a half, 2 two; parity 0 none, 1 odd, 2 even, 3 mark, 4 space).
    // The name becomes a path as SerialDevicePath says.
    virtual bool open(const std::string& portName, int baud, int byteSize, int stopBits, int parity) = 0;
    // Why the last open failed, in words a dealer can act on ("missing", "permission denied",
    // "busy (in use by another program)", "not a serial device", or the system's own); empty
    // after an open that succeeded.
    virtual const std::string& OpenFailure() const = 0;
    // Number of bytes written; 0 when the port is not open or the write failed.
    virtual int write(const std::string& bytes) = 0;
    // Stops and joins the watch thread, then closes the port. The ring keeps its bytes.
    virtual void close() = 0;

    // The user has dismissed the "buff full" box: the next read that does not fit shows another.
    virtual void BuffFullBoxClosed() = 0;
    // The reads that did not fit since the last call (with the box up or not), so that a front end
    // without boxes can say once how much a flood cost.
    virtual unsigned long long TakeDroppedReads() = 0;

    // The port is open.
    virtual bool running() const = 0;
    // The watch thread is alive (it ends by itself when the device goes).
    virtual bool watching() const = 0;
    // The path the last open used, as SerialDevicePath made it.
    virtual const std::string& devicePath() const = 0;
    virtual ReceiveQueue& queue() = 0;
};

// The platform's serial port, closed.
std::unique_ptr<SerialTransport> MakeSerialTransport();
