#pragma once
#include <string>

class PortSearchSink;
class ProgrammerSession;

// The scan lists at most this many HID programmers (HID1 to HID98); any more are left out with a
// warning.
inline constexpr int kHidMaxListed = 98;

// The path of port HID`number` of the last scan; empty when the scan listed no such port.
std::string HidListedPath(const ProgrammerSession& session, int number);

// Opens the HID device at `path`: the previous device is released first; an empty path leaves
// none open.
bool HidOpen(ProgrammerSession& session, const std::string& path);
// Releases the open HID device, if any.
void HidRelease(ProgrammerSession& session);
// The body framed for HID, to go out within a read timeout.
void HidSend(ProgrammerSession& session, const std::string& body);
// The HID reply received since the last take, framing removed, into session.hidReplyText.
const std::string& HidTakeReply(ProgrammerSession& session);
// Opens `path` and asks its device who it is: a wait for the open to settle, the identify
// frame, a wait for the answer, which the caller takes (kHidIdentifyWaits).
void HidSendIdentify(ProgrammerSession& session, const std::string& path);

// Fills the HID device list from the system's list (programmers only, in its order: the numbering
// of the port list) without asking any device; hidDeviceIndex follows hidDevicePath's new number
// (0 when it has none). Returns the devices listed.
int HidFillDeviceList(ProgrammerSession& session);

// Opens the connected programmer (hidDevicePath) wherever the system lists it now: a scan since the
// connection may have given it another number, or its number to another device. False when the
// system no longer lists the path, so the programmer has gone; nothing is open then.
bool HidOpenConnected(ProgrammerSession& session);

enum class HidScanMode {
    Listing,  // one port list row per programmer
    Recheck,  // is the connected programmer (hidDevicePath) still there?
};

struct HidScanResult {
    int devices = 0;             // devices listed
    bool devicePresent = false;  // Recheck: a device with hidDevicePath was found
};

// Fills the HID device list and asks every device once who it is (no log entries), then releases
// the device. The list of `sink` (may be null) is emptied in both modes; rows follow in Listing.
HidScanResult HidScan(ProgrammerSession& session, HidScanMode mode, PortSearchSink* sink);
