#include "session/Connect.h"

#include <cstdlib>

#include "protocol/Frames.h"
#include "protocol/Identify.h"
#include "protocol/LinkWaits.h"
#include "session/HidScan.h"
#include "session/ProgrammerSession.h"
#include "session/StepBar.h"

std::string IdentifiedWord(const ConnectResult& result) {
    return result.model ? std::string(ModelWord(*result.model)) : std::string(kQuenlark);
}

std::string UnrecognisedReplyError(const std::string& port) { return "ERROR : <!> " + port + " - Please confirm 'Port'"; }

bool IsHidName(const std::string& port) { return port.compare(0, 3, "HID") == 0; }

namespace {

int HidIndexOf(const std::string& port) {
    return port.size() > 3 ? static_cast<int>(std::strtol(port.c_str() + 3, nullptr, 10)) : 0;
}

bool LinkUp(const ProgrammerSession& session, const std::string& port) {
    return session.channel.running() || IsHidName(port);
}

}  // namespace

ConnectResult IdentifyOnPort(ProgrammerSession& session, const std::string& port, const std::function<void(int)>& progress) {
    DropLink(session);
    // A new connection ends the last: its HID programmer is no longer held.
    session.hid.Unclaim();
    if (IsHidName(port)) {
        const int index = HidIndexOf(port);
        session.hidDevicePath = HidListedPath(session, index);
        session.hidDeviceIndex = index;
        // Held from here to the end of the connection, as a serial port is: a programmer that
        // another process holds gives the failure of a port in use.
        if (!session.hidDevicePath.empty() && !session.hid.Claim(session.hidDevicePath)) {
            session.portAccepted = false;
            session.hidMode = false;
            return {};
        }
        session.hidMode = true;
        session.portAccepted = true;
    }
    if (session.channel.open(port, 9600, 8, 2, 0)) {
        session.hidMode = false;
        session.hid.Unclaim();
        session.portAccepted = true;
    } else if (!session.portAccepted) {
        session.portAccepted = false;
        session.hidMode = false;
        DropLink(session);
        return {};
    }
    // The channel's device-gone notice stands for the removal registrations.
    session.watchedPort = session.channel.running() ? session.channel.devicePath() : std::string();

    StepBar(kConnectWaits.afterOpen, progress);
    session.linkOpen = true;
    session.replyText.clear();
    session.identifyFrame = IdentifyFrame();
    if (IsHidName(port))
        HidSendIdentify(session, session.hidDevicePath);
    else
        session.channel.write(session.identifyFrame);
    HidTakeReply(session);
    // Every READ and WRITE opens the device again: none stays open (its thread polling) between.
    session.hid.Release();
    StepBar(kConnectWaits.forIdentifyReply, progress);

    const std::string taken = session.replyText;
    session.replyText.clear();
    const Identity identity = EvaluateIdentify(taken, session.hidReplyText);
    session.versionCode = identity.versionCode;
    session.identifyReply = WithoutEvery(StripReply(taken), session.versionCode);

    ConnectResult result;
    result.versionCode = identity.versionCode;
    result.model = ModelFromWord(identity.model);
    if (identity.model.empty())
        result.outcome = ConnectOutcome::Unrecognised;
    else
        result.outcome = LinkUp(session, port) ? ConnectOutcome::Identified : ConnectOutcome::LinkLost;
    if (IsHidName(port) && !identity.model.empty()) result.versionCode = HidVersionCode(session.hidReplyText, identity.model);
    if (result.outcome != ConnectOutcome::Identified) session.hid.Unclaim();
    return result;
}

IdentifyDecision DecideAfterIdentify(const ConnectResult& result) {
    IdentifyDecision decision;
    decision.model = result.model;
    switch (result.outcome) {
        case ConnectOutcome::OpenFailed: decision.next = AfterIdentify::OpenFailed; break;
        case ConnectOutcome::Unrecognised: decision.next = AfterIdentify::Unrecognised; break;
        case ConnectOutcome::LinkLost:
        case ConnectOutcome::Identified:
            decision.next = result.model && *result.model != PagerModel::Miraldos ? AfterIdentify::ShowModel : AfterIdentify::AskModel;
            decision.linkLost = result.outcome == ConnectOutcome::LinkLost;
            break;
    }
    return decision;
}

void TakeModel(ProgrammerSession& session, const std::string& port, const IdentifyDecision& decision, std::optional<PagerModel> chosen) {
    if (decision.next == AfterIdentify::AskModel) {
        session.connectedModel = chosen;
        // Without a fixed model the last choice's flag stays: such a programmer was never told apart.
        if (decision.model && chosen == PagerModel::Pellwin) session.pellwinViaSelection = true;
    } else {
        session.connectedModel = decision.model;
        if (decision.model == PagerModel::Pellwin) session.pellwinViaSelection = false;
    }
    session.connectedPort = port;
}

bool CompleteConnection(ProgrammerSession& session, const std::string& port) {
    if (!LinkUp(session, port)) return false;
    session.identifyDone = true;
    session.linkOpen = true;
    return true;
}

void DropLink(ProgrammerSession& session) {
    session.identifyDone = false;
    session.linkOpen = false;
}

ConnectResult OpenAndIdentify(ProgrammerSession& session, const std::string& port, const std::function<void(int)>& progress) {
    ConnectResult result = IdentifyOnPort(session, port, progress);
    if (result.outcome != ConnectOutcome::Identified) return result;
    // The user's choice is the caller's to give.
    const IdentifyDecision decision = DecideAfterIdentify(result);
    if (decision.next == AfterIdentify::ShowModel) TakeModel(session, port, decision, decision.model);
    session.connectedPort = port;
    CompleteConnection(session, port);
    return result;
}
