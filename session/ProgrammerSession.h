#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/Exchange.h"
#include "device/HidChannel.h"
#include "device/SerialTransport.h"
#include "protocol/ModelTraits.h"
#include "session/BusyState.h"
#include "session/Connect.h"
#include "session/Surroundings.h"

// What a session tells its listener about its link. The window's status line and page follow it.
enum class LinkChange {
    Opened,        // the link is up: commands may wait for replies
    Dropped,       // the link is down (a connection starts again, failed, or its port went)
    ModelTaken,    // a programmer was identified: the pages work as ConnectedModel() on ConnectedPort()
    Disconnected,  // the connection ended as the Disconnect button ends it
    Refused,       // the port's reply named no programmer; it is closed
    Reopening,     // the port is closed for a new search (the Reconnect button)
};

// The connection to the programmer: its channel, the text received since the last clear and the
// state of the link. The window, its pages and the command-line front end all work through it; its
// state changes only through the operations below.
class ProgrammerSession {
public:
    // On the platform's serial port, or on the transport given (a test's fake); in the running
    // program's surroundings unless others are given.
    ProgrammerSession() : ProgrammerSession(MakeSerialTransport()) {}
    explicit ProgrammerSession(std::unique_ptr<SerialTransport> transport, Surroundings around = RunningSurroundings())
        : serialTransport_(std::move(transport)), channel_(*serialTransport_), surroundings_(std::move(around)) {}
    ProgrammerSession(const ProgrammerSession&) = delete;
    ProgrammerSession& operator=(const ProgrammerSession&) = delete;

    // Told of every change of the link (one listener; empty: none).
    void SetLinkListener(std::function<void(LinkChange)> listener) { listener_ = std::move(listener); }

    // ---- where the files are, the activity log and the waits
    const Surroundings& Around() const { return surroundings_; }
    // A test's folder and clock, given before anything is logged or read.
    void SetSurroundings(Surroundings around) { surroundings_ = std::move(around); }
    const ActivityLog& Log() const { return surroundings_.Log(); }
    // Every wait of the session and of what works through it passes here.
    void Wait(int milliseconds) const { surroundings_.Wait(milliseconds); }
    const Waits& Waiting() const { return surroundings_.Waiting(); }
    void SetWaits(Waits waits) { surroundings_.SetWaits(std::move(waits)); }

    // ---- the channels and what runs on them
    SerialTransport& Channel() { return channel_; }
    const SerialTransport& Channel() const { return channel_; }
    // The HID channel: on while the connection is a HID programmer.
    HidChannel& Hid() { return hid_; }
    // What runs now (search, page command, exchange, reconnection), so that none starts inside
    // another that it would break.
    BusyState& Busy() { return busy_; }
    const BusyState& Busy() const { return busy_; }

    // Moves what the channel received into the reply text and returns it. The text keeps only its
    // newest bytes, so a device that floods the line between exchanges cannot grow it without end.
    std::string TakeReceived();
    // Received since the last clear, NUL bytes dropped.
    const std::string& ReplyText() const { return replyText_; }
    void ClearReply() { replyText_.clear(); }
    // The reply to a version query: its code is kept (the status line shows it), the text cleared.
    void TakeVersionFromReply();

    // An exchange over the serial channel or the HID channel, as HidMode() says; `progress` (may be
    // empty) is told each position of its waits.
    Exchange MakeExchange(std::function<void(int position)> progress);

    // ---- connecting
    // The identify exchange on `port`: open (a failed open ends here unless the port was accepted
    // before), identify, evaluate. `progress` (may be empty) is told the positions 0 to 79 of its
    // waits. Sets the link state up to the evaluation; Identified leaves the success steps to the
    // caller, LinkLost means the identified programmer's link went during the exchange.
    ConnectResult IdentifyOnPort(const std::string& port, const std::function<void(int)>& progress);
    // Only for ShowModel or AskModel: the model the pages work as, `chosen` by the user when asked
    // (ignored for ShowModel), and the port it is connected on. The select-type dialog's PELLWIN on
    // a MIRALDOS programmer runs PELLWIN's commands as chosen; a PELLWIN programmer's run as its own.
    void TakeModel(const std::string& port, const IdentifyDecision& decision, std::optional<PagerModel> chosen);
    // The end of a connection's start: false when the link went meanwhile, else the link is open
    // and the programmer identified.
    bool CompleteConnection(const std::string& port);
    // IdentifyOnPort, and after Identified the link state as the window sets it: the link open,
    // the port, and the model when the programmer's is fixed (not a MIRALDOS, which may hold a
    // PELLWIN pager, nor one without a fixed model).
    ConnectResult OpenAndIdentify(const std::string& port, const std::function<void(int)>& progress);

    // ---- ending
    // A connection that ends or starts again: no link, no identified programmer.
    void DropLink();
    // The link went with its port (a removal the reconnection did not mend).
    void LoseLink();
    // The connection ends as the Disconnect button ends it: the port closed, the HID programmer let go.
    void Disconnect();
    // The port's reply named no programmer: no link, the port closed.
    void Refuse();
    // The port closed for a new search; the HID programmer stays held.
    void CloseForSearch();

    // ---- the HID programmers
    // Fills the HID device list from the system's list (programmers only, in its order: the
    // numbering of the port list) without asking any device; HidDeviceIndex() follows
    // HidDevicePath()'s new number (0 when it has none). Returns the devices listed.
    int FillHidDeviceList();
    // The path of port HID`number` of the last scan; empty when the scan listed no such port.
    std::string HidListedPath(int number) const;
    // Opens the connected programmer wherever the system lists it now: a scan since the connection
    // may have given it another number, or its number to another device. False when the system no
    // longer lists the path, so the programmer has gone; nothing is open then.
    bool OpenConnectedHid();
    // Opens `path` and asks its device who it is: a wait for the open to settle, the identify frame,
    // a wait for the answer, which the caller takes (kHidIdentifyWaits).
    void SendHidIdentify(const std::string& path);
    // The HID reply received since the last take, framing removed; HidReplyText() keeps it.
    const std::string& TakeHidReply();
    // Is the connected HID programmer still there? `recheck` asks the devices; HID mode is off
    // meanwhile and stays off when it is gone.
    bool RecheckHidProgrammer(const std::function<bool()>& recheck);

    // ---- options of the hidden option dialog
    void SetAccessLevel(AccessLevel level) { accessLevel_ = level; }
    // Every received run of bytes is shown in a message box.
    void SetEchoReceived(bool on) { echoReceived_ = on; }

    // ---- the state
    bool LinkOpen() const { return linkOpen_; }
    bool IdentifyDone() const { return identifyDone_; }
    // The model the pages work as; none: not known yet.
    std::optional<PagerModel> ConnectedModel() const { return connectedModel_; }
    const std::string& ConnectedPort() const { return connectedPort_; }
    const std::string& VersionCode() const { return versionCode_; }
    // The identity reply of the last attempt, framing and version code removed.
    const std::string& IdentifyReply() const { return identifyReply_; }
    // Set when a HID name is given or a serial open succeeds; cleared only when an open failure is
    // handled. While it is set, a failed serial open still goes on to the identify exchange.
    bool PortAccepted() const { return portAccepted_; }
    // The programmer was a MIRALDOS that the user chose to run as a PELLWIN.
    bool PellwinViaSelection() const { return pellwinViaSelection_; }
    AccessLevel Access() const { return accessLevel_; }
    bool EchoReceived() const { return echoReceived_; }
    bool HidMode() const { return hidMode_; }
    // The HID programmers of the last scan, in the port list's order: "HID1" is the first path.
    const std::vector<std::string>& HidDevicePaths() const { return hidDevicePaths_; }
    const std::string& HidDevicePath() const { return hidDevicePath_; }
    int HidDeviceIndex() const { return hidDeviceIndex_; }
    const std::string& HidReplyText() const { return hidReplyText_; }
    // Removal watch of the open port: its device path while connected; empty: none.
    const std::string& WatchedPort() const { return watchedPort_; }
    // The removed port's identity is no longer of interest.
    void ForgetIdentifyReply() { identifyReply_.clear(); }

private:
    // Tests put a session straight into a state that a whole connection would reach otherwise
    // (tests/support/SessionStateForTests.h).
    friend class SessionStateForTests;

    // The one place the link opens and closes.
    void SetLinkOpen(bool open);
    void Tell(LinkChange change) {
        if (listener_) listener_(change);
    }
    bool LinkUp(const std::string& port) const;

    std::unique_ptr<SerialTransport> serialTransport_;  // before channel_, which refers to it
    SerialTransport& channel_;
    std::function<void(LinkChange)> listener_;
    Surroundings surroundings_;

    std::string replyText_;
    std::optional<PagerModel> connectedModel_;
    std::string connectedPort_;
    std::string versionCode_;
    bool linkOpen_ = false;
    bool identifyDone_ = false;
    bool portAccepted_ = false;
    std::string identifyReply_;
    bool pellwinViaSelection_ = false;
    AccessLevel accessLevel_ = AccessLevel::Master;
    bool echoReceived_ = false;

    HidChannel hid_;
    std::vector<std::string> hidDevicePaths_;
    bool hidMode_ = false;
    std::string hidDevicePath_;
    int hidDeviceIndex_ = 0;
    std::string hidReplyText_;

    BusyState busy_;
    std::string watchedPort_;
};

// The connected model's word for the status line and the log; empty when none is known.
std::string ConnectedModelWord(const ProgrammerSession& session);

// The status line after a MIRALDOS version query: port, model and version code.
std::string StatusLineWithVersion(const ProgrammerSession& session);
