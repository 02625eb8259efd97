#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/Exchange.h"
#include "device/HidChannel.h"
#include "device/SerialTransport.h"
#include "session/BusyState.h"
#include "protocol/ModelTraits.h"

// The connection to the programmer: its channel, the text received since the last clear and the
// state of the link. The window, its pages and the command-line front end all work through it.
class ProgrammerSession {
public:
    // On the platform's serial port, or on the transport given (a test's fake).
    ProgrammerSession() : ProgrammerSession(MakeSerialTransport()) {}
    explicit ProgrammerSession(std::unique_ptr<SerialTransport> transport)
        : serialTransport_(std::move(transport)), channel(*serialTransport_) {}
    ProgrammerSession(const ProgrammerSession&) = delete;
    ProgrammerSession& operator=(const ProgrammerSession&) = delete;

    // Moves what the channel received into the reply text and returns it. The text keeps only its
    // newest bytes, so a device that floods the line between exchanges cannot grow it without end.
    std::string TakeReceived();

    // An exchange over the serial channel or the HID channel, as hidMode says; `progress` (may be
    // empty) is told each position of its waits.
    Exchange MakeExchange(std::function<void(int position)> progress);

private:
    std::unique_ptr<SerialTransport> serialTransport_;  // before channel, which refers to it

public:
    SerialTransport& channel;
    std::string replyText;       // received since the last clear, NUL bytes dropped
    std::optional<PagerModel> connectedModel;  // the model the pages work as; none: not known yet
    std::string connectedPort;
    std::string versionCode;
    std::string identifyFrame;
    bool linkOpen = false;
    bool identifyDone = false;
    // Set when a HID name is given or a serial open succeeds; cleared only when an open failure is
    // handled. While it is set, a failed serial open still goes on to the identify exchange.
    bool portAccepted = false;
    // The identity reply of the last attempt, framing and version code removed.
    std::string identifyReply;
    // The programmer was a MIRALDOS that the user chose to run as a PELLWIN.
    bool pellwinViaSelection = false;
    AccessLevel accessLevel = AccessLevel::Master;
    // Every received run of bytes is shown in a message box (the hidden diagnostic option).
    bool echoReceived = false;

    // The HID channel: on while the connection is a HID programmer.
    HidChannel hid;
    // The HID programmers of the last scan, in the port list's order: "HID1" is the first path.
    std::vector<std::string> hidDevicePaths;
    bool hidMode = false;
    std::string hidDevicePath;
    int hidDeviceIndex = 0;
    std::string hidReplyText;

    // What runs now (search, page command, exchange, reconnection), so that none starts inside
    // another that it would break.
    BusyState busy;

    // Removal watch of the open port: its device path while connected; empty: none.
    std::string watchedPort;
};

// The connected model's word for the status line and the log; empty when none is known.
std::string ConnectedModelWord(const ProgrammerSession& session);

// The status line after a MIRALDOS version query: port, model and version code.
std::string StatusLineWithVersion(const ProgrammerSession& session);
