#pragma once
#include <QEvent>
#include <atomic>
#include <functional>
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

// The path of a port name: a name beginning with "/" is a path, any other lives in /dev
// ("ttyACM0", "pts/3" as a device list may name it).
std::string SerialDevicePath(const std::string& portName);

// A port name as a user types it on a command line: a name with a "/" that does not begin with
// one is taken from the working directory ("run/ttyT"); a bare name stays a name of /dev.
std::string TypedPortName(const std::string& portName);

// The one owner of the programmer's serial port: opens and configures it (raw, 9600 8N2, exclusive),
// writes frames, and runs the watch thread that moves received bytes into the ReceiveQueue.
// open, write and close belong to the user-interface thread.
class SerialChannel {
public:
    SerialChannel();
    ~SerialChannel();
    SerialChannel(const SerialChannel&) = delete;
    SerialChannel& operator=(const SerialChannel&) = delete;

    // Where the notifications go; set on the user-interface thread before open.
    void SetNotifyTarget(QObject* target);

    // Callers pass (name, 9600, 8, 2, 0): stop bits and parity in the Windows coding
    // (stop bits 0 one, 1 one and a half, 2 two; parity 0 none, 1 odd, 2 even, 3 mark, 4 space).
    // The name becomes a path as SerialDevicePath says.
    bool open(const std::string& portName, int baud, int byteSize, int stopBits, int parity);
    // Why the last open failed, in words a dealer can act on ("missing", "permission denied",
    // "busy (in use by another program)", "not a serial device", or the system's own); empty
    // after an open that succeeded.
    const std::string& OpenFailure() const { return openFailure_; }
    // Number of bytes written; 0 when the channel is not running or the write failed.
    int write(const std::string& bytes);
    // Stops and joins the watch thread, then closes the port. The ring keeps its bytes.
    void close();

    // The user has dismissed the "buff full" box: the next read that does not fit shows another.
    void BuffFullBoxClosed();
    // The reads that did not fit since the last call (with the box up or not), so that a front end
    // without boxes can say once how much a flood cost.
    unsigned long long TakeDroppedReads();

    bool running() const;
    // The watch thread is alive (it ends by itself when the device goes).
    bool watching() const;
    const std::string& devicePath() const { return devicePath_; }
    ReceiveQueue& queue() { return queue_; }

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
