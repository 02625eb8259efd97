#pragma once
#include <string>

class PortSearchSink;
class ProgrammerSession;

// The HID device list and each device's identity are the session's (ProgrammerSession.h): HID1 is
// the first path of FillHidDeviceList's list.

enum class HidScanMode {
    Listing,  // one port list row per programmer
    Recheck,  // is the connected programmer (HidDevicePath()) still there?
};

struct HidScanResult {
    int devices = 0;             // devices listed
    bool devicePresent = false;  // Recheck: a device with HidDevicePath() was found
};

// Fills the HID device list and asks every device once who it is (no log entries), then releases
// the device. The list of `sink` (may be null) is emptied in both modes; rows follow in Listing.
HidScanResult HidScan(ProgrammerSession& session, HidScanMode mode, PortSearchSink* sink);

// Is the connected HID programmer (HidDevicePath()) still there? Asks every device; HID mode is off
// meanwhile and stays off when it has gone.
bool HidProgrammerStillThere(ProgrammerSession& session, PortSearchSink* sink);
