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

bool HidOpen(ProgrammerSession& session, int index) {
    if (index <= 0 || index >= kHidDeviceSlots || index == kHidReleaseEntry) {
        session.hid.Release();
        return false;
    }
    return session.hid.Open(session.hidDevicePaths[std::size_t(index)]);
}

void HidSend(ProgrammerSession& session, const std::string& body) { session.hid.Send(body); }

const std::string& HidTakeReply(ProgrammerSession& session) {
    session.hidReplyText = session.hid.TakeReply();
    return session.hidReplyText;
}

void HidSendIdentify(ProgrammerSession& session, int index) {
    HidOpen(session, index);
    PumpMessagesFor(kHidIdentifyWaits.openSettleMs);
    HidSend(session, std::string(kIdentifyBody));
    PumpMessagesFor(kHidIdentifyWaits.answerMs);
}

// The table from the system's list, in its order; paths kept as the system gives them (they are
// case-sensitive here).
int HidFillDeviceTable(ProgrammerSession& session) {
    for (std::string& path : session.hidDevicePaths) path.clear();
    session.hidDeviceIndex = 0;
    HidTransport* transport = session.hid.Transport();
    if (!transport) return 0;
    int next = 1;
    for (const HidDeviceInfo& device : transport->Enumerate()) {
        if (!IsProgrammerUsbVendor(device.vendorId)) continue;
        if (next > kHidLastListedEntry) {
            qWarning("more than %d HID programmers: the rest are not listed", kHidLastListedEntry);
            break;
        }
        if (!session.hidDevicePath.empty() && device.path == session.hidDevicePath) session.hidDeviceIndex = next;
        session.hidDevicePaths[std::size_t(next++)] = device.path;
    }
    return next - 1;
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
    if (entry != session.hidDevicePaths.end()) session.hidDeviceIndex = int(entry - session.hidDevicePaths.begin());
    session.hid.Open(session.hidDevicePath);
    return true;
}

HidScanResult HidScan(ProgrammerSession& session, HidScanMode mode, PortSearchSink* sink) {
    HidScanResult result;
    result.devices = HidFillDeviceTable(session);
    if (sink) sink->ClearPortRows();
    for (int index = 1; index <= result.devices; ++index) {
        HidSendIdentify(session, index);
        const std::string& reply = HidTakeReply(session);
        if (mode == HidScanMode::Listing) {
            if (sink) sink->AddPortRow(HidProbeTextFor(reply), "HID" + std::to_string(index));
            PumpMessagesFor(kHidIdentifyWaits.listedRowMs);
        } else if (session.hidDevicePaths[std::size_t(index)] == session.hidDevicePath) {
            result.devicePresent = true;
        }
    }
    HidOpen(session, kHidReleaseEntry);
    return result;
}
