#include "session/HidScan.h"

#include <QtGlobal>
#include <algorithm>

#include "device/PumpMessages.h"
#include "protocol/Frames.h"
#include "protocol/LinkWaits.h"
#include "protocol/PortProbe.h"
#include "protocol/ProgrammerUsb.h"
#include "session/PortSearchSink.h"
#include "session/ProgrammerSession.h"

std::string HidListedPath(const ProgrammerSession& session, int number) {
    if (number <= 0 || std::size_t(number) > session.hidDevicePaths.size()) return {};
    return session.hidDevicePaths[std::size_t(number) - 1];
}

bool HidOpen(ProgrammerSession& session, const std::string& path) { return session.hid.Open(path); }

void HidRelease(ProgrammerSession& session) { session.hid.Release(); }

void HidSend(ProgrammerSession& session, const std::string& body) { session.hid.Send(body); }

const std::string& HidTakeReply(ProgrammerSession& session) {
    session.hidReplyText = session.hid.TakeReply();
    return session.hidReplyText;
}

void HidSendIdentify(ProgrammerSession& session, const std::string& path) {
    HidOpen(session, path);
    PumpMessagesFor(kHidIdentifyWaits.openSettleMs);
    HidSend(session, std::string(kIdentifyBody));
    PumpMessagesFor(kHidIdentifyWaits.answerMs);
}

// The list from the system's, in its order; paths kept as the system gives them (they are
// case-sensitive here).
int HidFillDeviceList(ProgrammerSession& session) {
    std::vector<std::string>& paths = session.hidDevicePaths;
    paths.clear();
    session.hidDeviceIndex = 0;
    HidTransport* transport = session.hid.Transport();
    if (!transport) return 0;
    for (const HidDeviceInfo& device : transport->Enumerate()) {
        if (!IsProgrammerUsbVendor(device.vendorId)) continue;
        if (paths.size() >= std::size_t(kHidMaxListed)) {
            qWarning("more than %d HID programmers: the rest are not listed", kHidMaxListed);
            break;
        }
        paths.push_back(device.path);
        if (!session.hidDevicePath.empty() && device.path == session.hidDevicePath) session.hidDeviceIndex = int(paths.size());
    }
    return int(paths.size());
}

bool HidOpenConnected(ProgrammerSession& session) {
    session.hid.Release();
    HidTransport* transport = session.hid.Transport();
    if (!transport || session.hidDevicePath.empty()) return false;
    const std::vector<HidDeviceInfo> listed = transport->Enumerate();
    const bool present = std::any_of(listed.begin(), listed.end(), [&session](const HidDeviceInfo& device) {
        return IsProgrammerUsbVendor(device.vendorId) && device.path == session.hidDevicePath;
    });
    if (!present) return false;
    const auto entry = std::find(session.hidDevicePaths.begin(), session.hidDevicePaths.end(), session.hidDevicePath);
    if (entry != session.hidDevicePaths.end()) session.hidDeviceIndex = int(entry - session.hidDevicePaths.begin()) + 1;
    session.hid.Open(session.hidDevicePath);
    return true;
}

HidScanResult HidScan(ProgrammerSession& session, HidScanMode mode, PortSearchSink* sink) {
    HidScanResult result;
    result.devices = HidFillDeviceList(session);
    if (sink) sink->ClearPortRows();
    // The probes' waits pump events; the loop keeps its own copy of the list.
    const std::vector<std::string> paths = session.hidDevicePaths;
    for (std::size_t n = 0; n < paths.size(); ++n) {
        HidSendIdentify(session, paths[n]);
        const std::string& reply = HidTakeReply(session);
        if (mode == HidScanMode::Listing) {
            if (sink) sink->AddPortRow(HidProbeTextFor(reply), "HID" + std::to_string(n + 1));
            PumpMessagesFor(kHidIdentifyWaits.listedRowMs);
        } else if (paths[n] == session.hidDevicePath) {
            result.devicePresent = true;
        }
    }
    HidRelease(session);
    return result;
}
