/*
 * Lists the HID devices through the session and sends each one an identify request, then releases
 * the HID device; Listing turns every reply into a port row, while Recheck only notes whether the
 * connected programmer's path is among them.
 */
#include "session/HidScan.h"

#include "device/PumpMessages.h"
#include "protocol/LinkWaits.h"
#include "protocol/PortProbe.h"
#include "session/PortSearchSink.h"
#include "session/ProgrammerSession.h"

HidScanResult HidScan(ProgrammerSession& session, HidScanMode mode, PortSearchSink* sink) {
    HidScanResult result;
    result.devices = session.FillHidDeviceList();
    if (sink) sink->ClearPortRows();
    // The probes' waits pump events; the loop keeps its own copy of the list.
    const std::vector<std::string> paths = session.HidDevicePaths();
    for (std::size_t n = 0; n < paths.size(); ++n) {
        session.SendHidIdentify(paths[n]);
        const std::string& reply = session.TakeHidReply();
        if (mode == HidScanMode::Listing) {
            if (sink) sink->AddPortRow(HidProbeTextFor(reply), "HID" + std::to_string(n + 1));
            // In Listing, each row is followed by a wait before the next device is asked.
            session.Wait(kHidIdentifyWaits.listedRowMs);
        } else if (paths[n] == session.HidDevicePath()) {
            result.devicePresent = true;
        }
    }
    session.Hid().Release();
    return result;
}

bool HidProgrammerStillThere(ProgrammerSession& session, PortSearchSink* sink) {
    return session.RecheckHidProgrammer([&session, sink] { return HidScan(session, HidScanMode::Recheck, sink).devicePresent; });
}
