#pragma once
#include <string>

class PortSearchSink;
class ProgrammerSession;

// Entry 99 of the HID device table is never filled, so that opening it releases the device; the
// scan lists at most the entries 1 to 98 (entry 0 is never filled either, and 100 stays unused).
inline constexpr int kHidReleaseEntry = 99;
inline constexpr int kHidLastListedEntry = 98;

// Opens the device of entry `index` of the session's HID device table: the previous device is
// released first; an empty entry, entry 99 or an index outside the table leaves none open.
bool HidOpen(ProgrammerSession& session, int index);
// The body framed for HID, to go out within a read timeout.
void HidSend(ProgrammerSession& session, const std::string& body);
// The HID reply received since the last take, framing removed, into session.hidReplyText.
const std::string& HidTakeReply(ProgrammerSession& session);
// Opens entry `index` and asks its device who it is: a wait for the open to settle, the identify
// frame, a wait for the answer, which the caller takes (kHidIdentifyWaits).
void HidSendIdentify(ProgrammerSession& session, int index);

// Fills the HID device table from the system's list (programmers only, in its order: the numbering
// of the port list) without asking any device; hidDeviceIndex follows hidDevicePath's new entry
// (0 when it has none). Returns the entries filled.
int HidFillDeviceTable(ProgrammerSession& session);

// Opens the connected programmer (hidDevicePath) wherever the system lists it now: a scan since the
// connection may have given it another entry, or its entry to another device. False when the
// system no longer lists the path, so the programmer has gone; nothing is open then.
bool HidOpenConnected(ProgrammerSession& session);

enum class HidScanMode {
    Listing,  // one port list row per programmer
    Recheck,  // is the connected programmer (hidDevicePath) still there?
};

struct HidScanResult {
    int devices = 0;             // entries filled
    bool devicePresent = false;  // Recheck: a device with hidDevicePath was found
};

// Fills the HID device table and asks every device once who it is (no log entries), then releases
// the device. The list of `sink` (may be null) is emptied in both modes; rows follow in Listing.
HidScanResult HidScan(ProgrammerSession& session, HidScanMode mode, PortSearchSink* sink);
