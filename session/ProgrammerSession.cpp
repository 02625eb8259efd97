/*
 * Holds one link to a programmer, over either the serial channel or a claimed HID device.
 * IdentifyOnPort opens the port, sends the identify and turns the reply into a ConnectResult, and
 * OpenAndIdentify adds the model decision and completes the connection. SetLinkOpen and the Tell
 * calls report link changes. Reply text accumulates in replyText_, capped at kResponseTextLimit.
 * HID ports are named by their 1-based number in the list that FillHidDeviceList builds.
 */
#include "session/ProgrammerSession.h"

#include <QtGlobal>
#include <algorithm>
#include <cstdlib>

#include "device/PumpMessages.h"
#include "protocol/Frames.h"
#include "protocol/Identify.h"
#include "protocol/LinkWaits.h"
#include "protocol/PortProbe.h"
#include "protocol/ProgrammerUsb.h"
#include "session/StepBar.h"

namespace {

// The number follows the first three characters of the name; a name of three characters or fewer,
// or one with no digits there, gives 0, which HidListedPath turns into an empty path.
int HidIndexOf(const std::string& port) {
    return port.size() > 3 ? static_cast<int>(std::strtol(port.c_str() + 3, nullptr, 10)) : 0;
}

}  // namespace

std::string ProgrammerSession::TakeReceived() {
    std::string chunk = TakeReceivedText(channel_.queue());
    replyText_ += chunk;
    // Only the newest kResponseTextLimit characters are kept, the oldest dropped, while the caller
    // still gets the whole new chunk.
    if (replyText_.size() > kResponseTextLimit) replyText_.erase(0, replyText_.size() - kResponseTextLimit);
    return chunk;
}

void ProgrammerSession::TakeVersionFromReply() {
    versionCode_ = VersionCodeFromReply(replyText_);
    replyText_.clear();
}

// The exchange holds pointers into this session's reply text and its HID and link flags, so both
// sides see each other's changes and the session must outlive it; HID sends report the body size
// as their count.
Exchange ProgrammerSession::MakeExchange(std::function<void(int position)> progress) {
    ExchangeLink link;
    link.responseText = &replyText_;
    link.hidMode = &hidMode_;
    link.linkOpen = &linkOpen_;
    link.writeSerial = [this](const std::string& frame) { return channel_.write(frame); };
    link.sendHid = [this](const std::string& body) {
        hid_.Send(body);
        return static_cast<int>(body.size());
    };
    link.progress = std::move(progress);
    link.waits = Waiting();
    return Exchange(std::move(link));
}

void ProgrammerSession::SetLinkOpen(bool open) {
    // Listeners hear only real changes, so repeated drops tell nothing new.
    if (linkOpen_ == open) return;
    linkOpen_ = open;
    Tell(open ? LinkChange::Opened : LinkChange::Dropped);
}

// A HID name counts as up without the device being checked.
bool ProgrammerSession::LinkUp(const std::string& port) const { return channel_.running() || IsHidName(port); }

ConnectResult ProgrammerSession::IdentifyOnPort(const std::string& port, const std::function<void(int)>& progress) {
    DropLink();
    // A new connection ends the last: its HID programmer is no longer held.
    hid_.Unclaim();
    if (IsHidName(port)) {
        const int index = HidIndexOf(port);
        hidDevicePath_ = HidListedPath(index);
        hidDeviceIndex_ = index;
        // Held from here to the end of the connection, as a serial port is: a programmer that
        // another process holds gives the failure of a port in use.
        if (!hidDevicePath_.empty() && !hid_.Claim(hidDevicePath_)) {
            portAccepted_ = false;
            hidMode_ = false;
            return {};
        }
        hidMode_ = true;
        portAccepted_ = true;
    }
    // The serial open is tried even for HID names; when it succeeds the serial channel wins and
    // the HID claim is let go.
    if (channel_.open(port, 9600, 8, 2, 0)) {
        hidMode_ = false;
        hid_.Unclaim();
        portAccepted_ = true;
    } else if (!portAccepted_) {
        hidMode_ = false;
        DropLink();
        return {};
    }
    // The channel's device-gone notice stands for the removal registrations.
    watchedPort_ = channel_.running() ? channel_.devicePath() : std::string();

    StepBar(Waiting(), kConnectWaits.afterOpen, progress);
    SetLinkOpen(true);
    replyText_.clear();
    if (IsHidName(port))
        SendHidIdentify(hidDevicePath_);
    else
        channel_.write(IdentifyFrame());
    // The HID reply is taken on serial ports too, so hidReplyText_ always belongs to this
    // identify.
    TakeHidReply();
    // Every READ and WRITE opens the device again: none stays open (its thread polling) between.
    hid_.Release();
    StepBar(Waiting(), kConnectWaits.forIdentifyReply, progress);

    const std::string taken = replyText_;
    replyText_.clear();
    const Identity identity = EvaluateIdentify(taken, hidReplyText_);
    versionCode_ = identity.versionCode;
    // The kept identify reply is the stripped text with every occurrence of the version code
    // removed.
    identifyReply_ = WithoutEvery(StripReply(taken), versionCode_);

    ConnectResult result;
    result.versionCode = identity.versionCode;
    result.model = ModelFromWord(identity.model);
    if (identity.model.empty())
        result.outcome = ConnectOutcome::Unrecognised;
    else
        result.outcome = LinkUp(port) ? ConnectOutcome::Identified : ConnectOutcome::LinkLost;
    // For HID programmers the version comes from the HID reply and the model instead.
    if (IsHidName(port) && !identity.model.empty()) result.versionCode = HidVersionCode(hidReplyText_, identity.model);
    // Any outcome short of Identified lets go of the HID programmer.
    if (result.outcome != ConnectOutcome::Identified) hid_.Unclaim();
    return result;
}

void ProgrammerSession::TakeModel(const std::string& port, const IdentifyDecision& decision, std::optional<PagerModel> chosen) {
    connectedModel_ = ModelToTake(decision, chosen);
    // The Pellwin flag is set only when the model is asked and Pellwin chosen, cleared only for a
    // fixed Pellwin, and otherwise left as it was.
    if (decision.next == AfterIdentify::AskModel) {
        // Without a fixed model the last choice's flag stays: such a programmer was never told apart.
        if (decision.model && chosen == PagerModel::Pellwin) pellwinViaSelection_ = true;
    } else if (decision.model == PagerModel::Pellwin) {
        pellwinViaSelection_ = false;
    }
    connectedPort_ = port;
    Tell(LinkChange::ModelTaken);
}

bool ProgrammerSession::CompleteConnection(const std::string& port) {
    if (!LinkUp(port)) return false;
    identifyDone_ = true;
    SetLinkOpen(true);
    return true;
}

ConnectResult ProgrammerSession::OpenAndIdentify(const std::string& port, const std::function<void(int)>& progress) {
    ConnectResult result = IdentifyOnPort(port, progress);
    if (result.outcome != ConnectOutcome::Identified) return result;
    // The user's choice is the caller's to give.
    const IdentifyDecision decision = DecideAfterIdentify(result);
    // Only ShowModel takes the model here; for AskModel the caller takes it after the user's
    // choice.
    if (decision.next == AfterIdentify::ShowModel) TakeModel(port, decision, decision.model);
    connectedPort_ = port;
    CompleteConnection(port);
    return result;
}

void ProgrammerSession::DropLink() {
    // The channel stays open here; Disconnect, Refuse and CloseForSearch are the ones that close
    // it.
    identifyDone_ = false;
    SetLinkOpen(false);
}

void ProgrammerSession::LoseLink() { SetLinkOpen(false); }

void ProgrammerSession::Disconnect() {
    channel_.close();
    hid_.Unclaim();
    watchedPort_.clear();
    Tell(LinkChange::Disconnected);
}

void ProgrammerSession::Refuse() {
    DropLink();
    channel_.close();
    watchedPort_.clear();
    Tell(LinkChange::Refused);
}

void ProgrammerSession::CloseForSearch() {
    channel_.close();
    watchedPort_.clear();
    Tell(LinkChange::Reopening);
}

// The list from the system's, in its order; paths kept as the system gives them (they are
// case-sensitive here).
int ProgrammerSession::FillHidDeviceList() {
    hidDevicePaths_.clear();
    // The index ends as the 1-based position of the current device path when it is listed,
    // otherwise 0.
    hidDeviceIndex_ = 0;
    HidTransport* transport = hid_.Transport();
    if (!transport) return 0;
    for (const HidDeviceInfo& device : transport->Enumerate()) {
        if (!IsProgrammerUsbVendor(device.vendorId)) continue;
        // At most kHidMaxListed programmers are listed, with one warning when more are found.
        if (hidDevicePaths_.size() >= std::size_t(kHidMaxListed)) {
            qWarning("more than %d HID programmers: the rest are not listed", kHidMaxListed);
            break;
        }
        hidDevicePaths_.push_back(device.path);
        if (!hidDevicePath_.empty() && device.path == hidDevicePath_) hidDeviceIndex_ = int(hidDevicePaths_.size());
    }
    return int(hidDevicePaths_.size());
}

std::string ProgrammerSession::HidListedPath(int number) const {
    // With two paths listed, 1 gives the first, while 0 or 3 give an empty path.
    if (number <= 0 || std::size_t(number) > hidDevicePaths_.size()) return {};
    return hidDevicePaths_[std::size_t(number) - 1];
}

bool ProgrammerSession::OpenConnectedHid() {
    hid_.Release();
    HidTransport* transport = hid_.Transport();
    if (!transport || hidDevicePath_.empty()) return false;
    const std::vector<HidDeviceInfo> listed = transport->Enumerate();
    const bool present = std::any_of(listed.begin(), listed.end(), [this](const HidDeviceInfo& device) {
        return IsProgrammerUsbVendor(device.vendorId) && device.path == hidDevicePath_;
    });
    if (!present) return false;
    // The device must be in a fresh enumeration; the index is then taken from the stored list, and
    // stays as it was when the path is not in that list.
    const auto entry = std::find(hidDevicePaths_.begin(), hidDevicePaths_.end(), hidDevicePath_);
    if (entry != hidDevicePaths_.end()) hidDeviceIndex_ = int(entry - hidDevicePaths_.begin()) + 1;
    hid_.Open(hidDevicePath_);
    return true;
}

void ProgrammerSession::SendHidIdentify(const std::string& path) {
    hid_.Open(path);
    Wait(kHidIdentifyWaits.openSettleMs);
    hid_.Send(std::string(kIdentifyBody));
    Wait(kHidIdentifyWaits.answerMs);
}

const std::string& ProgrammerSession::TakeHidReply() {
    hidReplyText_ = hid_.TakeReply();
    return hidReplyText_;
}

bool ProgrammerSession::RecheckHidProgrammer(const std::function<bool()>& recheck) {
    // HID mode stays off when the recheck fails.
    hidMode_ = false;
    if (!recheck()) return false;
    hidMode_ = true;
    return true;
}

std::string ConnectedModelWord(const ProgrammerSession& session) {
    return session.ConnectedModel() ? std::string(ModelWord(*session.ConnectedModel())) : std::string();
}

// The model word is empty when no model is connected.
std::string StatusLineWithVersion(const ProgrammerSession& session) {
    return session.ConnectedPort() + " connect / mode : " + ConnectedModelWord(session) + " [" + session.VersionCode() + "]";
}
