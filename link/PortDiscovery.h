#pragma once
#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "protocol/DevicePortsFile.h"

class CQUENLARKDlg;
class CheckDlg;

inline constexpr int kMaxDeviceMapEntries = 10;  // the search reads at most ten entries
inline constexpr int kFoundPortSlots = 31;       // slot 0: the port chosen with Connection
inline constexpr std::string_view kReplugText = "Please disconnect and reconnect the USB.";

// --- pure parts ---

// The text the port list shows for a probed port, from its stripped reply.
std::string ProbeTextFor(const std::string& strippedReply, const std::string& deviceName);

// The listing filter: the names that are serial ports on this platform ("COM…" on Windows; "tty…"
// or a path on Linux) and HID programmer names ("HID…").
bool IsListablePort(const std::string& portName);

// The ports to examine, in order: at most the first ten map entries, a port equal to the one
// examined just before skipped.
std::vector<DeviceMapEntry> PortsToExamine(const std::vector<DeviceMapEntry>& deviceMap);

// The status animation of the port check dialog: one dot per firing, back to the base text when
// asked to restart or when the text has reached the limit.
std::string AnimateStatus(const std::string& current, const std::string& base, std::size_t limit, bool restart);

// --- the device map ---

// The serial ports the system lists: udev tty devices that have a driver; a USB-attached one is
// named "USBSER" + a three-digit number, any other "Serial" + a number.
std::vector<DeviceMapEntry> SystemSerialPorts();
// Tests replace the system's list; an empty function restores it.
using SerialPortLister = std::function<std::vector<DeviceMapEntry>()>;
void SetSystemSerialPortLister(SerialPortLister lister);

// Quenlark.ports of the program's folder, then the system's serial ports.
std::vector<DeviceMapEntry> ReadDeviceMap();

// --- the search ---

// Process-wide values of the search.
struct PortSearchState {
    std::array<std::string, kFoundPortSlots> FoundPorts;
    int portRowCount = 0;
    int searchProgress = 30;
    int statusRestart = 0;
    int selectedRow = -1;
};
PortSearchState& SearchState();

// Examines every port of the device map and lists it in the dialog's port list.
void PortSearch(CQUENLARKDlg& window, CheckDlg& dialog);

// The HID programmers: lists them first (listing mode). Without the HID channel it finds none and
// only empties the list.
void HidScan(CheckDlg* dialog);

// Hidden command 1008: the USB serial ports of the device map; nothing else reads them.
std::array<std::string, 30>& UsbSerialPorts();
void CollectUsbSerialPorts(CQUENLARKDlg& window);
