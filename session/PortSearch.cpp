/*
 * Searches for programmers for the connection: the HID programmers are listed first, then each
 * port from the device map is probed with a short open, identify and close on the session's own
 * channel. Each probe's text goes to the sink as a row and to the log under "port", and a stepped
 * bar moves the sink's progress on. An open connection is ended before probing and again when a
 * probe asks for a replug. SearchPorts runs the whole search a second time when the first examined
 * no serial port.
 */
#include "session/PortSearch.h"

#include "device/DeviceMap.h"
#include "device/PumpMessages.h"
#include "protocol/Frames.h"
#include "protocol/Identify.h"
#include "protocol/PortProbe.h"
#include "session/ActivityLog.h"
#include "session/FileLayout.h"
#include "session/HidScan.h"
#include "session/ProgrammerSession.h"
#include "session/StepBar.h"

namespace {

// The stripped reply is taken and the session's reply cleared, so the next identify or probe reads
// only its own answer.
std::string TakeStrippedReply(ProgrammerSession& session) {
    std::string reply = StripReply(session.ReplyText());
    session.ClearReply();
    return reply;
}

// Open, identify, a second identify when no model word leads the reply, close.
std::string ProbePort(ProgrammerSession& session, const std::string& port) {
    // A port that will not open yields an empty reply; its row is still added with the probe text
    // for that empty reply.
    if (!session.Channel().open(port, 9600, 8, 2, 0)) return {};
    session.Channel().write(IdentifyFrame());
    session.Wait(kPortSearchWaits.probeAnswerMs);
    std::string reply = TakeStrippedReply(session);
    session.Wait(kPortSearchWaits.afterFirstProbeMs);
    // The second identify is sent only when PortSearchModel finds no model word in the first
    // reply.
    if (PortSearchModel(reply).empty()) {
        session.Channel().write(IdentifyFrame());
        session.Wait(kPortSearchWaits.probeAnswerMs);
        reply = TakeStrippedReply(session);
    }
    session.Channel().close();
    return reply;
}

}  // namespace

PortSearchResult PortSearch(ProgrammerSession& session, PortSearchSink& sink) {
    // The probes share the connection's one channel: an open connection is ended first, so it is
    // never left pointing at a probed port.
    if (session.Channel().running()) sink.EndConnection();

    session.ClearReply();
    PortSearchResult result;
    result.hidDevices = HidScan(session, HidScanMode::Listing, &sink).devices;

    for (const DeviceMapEntry& entry : PortsToExamine(session.Around().DeviceMap())) {
        result.ports.push_back(entry.port);
        const std::string reply = ProbePort(session, entry.port);
        const std::string probeText = ProbeTextFor(reply, entry.deviceName);
        // The replug text ends the connection before its row is shown.
        if (probeText == kReplugText) sink.EndConnection();
        sink.AddPortRow(probeText, entry.port);
        session.Log().Write("port", probeText);
        // The bar steps up from the progress reached so far, and the progress then moves on by a
        // fixed barAdvance per port, whatever the steps reached.
        StepBar(session.Waiting(), kPortSearchWaits.perPortBar, [&](int step) { sink.SetProgress(result.progress + step); });
        result.progress += kPortSearchWaits.barAdvance;
    }
    return result;
}

PortSearchResult SearchPorts(ProgrammerSession& session, PortSearchSink& sink) {
    PortSearchResult result = PortSearch(session, sink);
    // One retry only; its result replaces the first even when it also examined no port.
    if (result.ports.empty()) result = PortSearch(session, sink);
    return result;
}
