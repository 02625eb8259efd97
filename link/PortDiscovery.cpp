/*
 * Builds the device map (the ports file in the program folder, then the system's tty devices),
 * probes each port with identify frames and fills the port check dialog with a text per port. The
 * probes borrow the session's one serial channel, so PortSearch ends any live connection first.
 * The lister hook, PortSearchState and the USB port array are process-wide statics that persist
 * between searches.
 */
#include "link/PortDiscovery.h"

#include <QProgressBar>
#include <QTableWidget>
#include <QtGlobal>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <libudev.h>

#include "app/DialogLayout.h"
#include "app/MainWindow.h"
#include "device/ProgramFolder.h"
#include "device/PumpMessages.h"
#include "device/RegularFile.h"
#include "protocol/Frames.h"
#include "protocol/Identify.h"
#include "link/PortCheckDialog.h"
#include "session/ActivityLog.h"

namespace {

// Empty until a test installs a lister; SystemSerialPorts asks it before using udev.
SerialPortLister& CurrentLister() {
    static SerialPortLister lister;
    return lister;
}

// Past this the rest of a device list is not read, so that no file can stall the search.
constexpr std::size_t kDevicePortsFileLimit = 16 * 1024 * 1024;

// Feeds the file in 4096-byte chunks. An unopened file yields no chunk, so total stays 0 and
// Finish runs on a reader that was given nothing.
std::vector<DeviceMapEntry> ReadDevicePortsFile(const std::string& path) {
    RegularFile file(path, O_RDONLY);
    DevicePortsReader reader;
    std::size_t total = 0;
    // The loop ends when the file is not open or a read returns nothing.
    for (std::string chunk; file.IsOpen() && !(chunk = file.Read(4096)).empty();) {
        reader.Feed(chunk);
        total += chunk.size();
        if (total >= kDevicePortsFileLimit) {
            // The line it stopped in is incomplete and stays out.
            qWarning("%s: read no further than %zu bytes", path.c_str(), total);
            break;
        }
    }
    // Finish runs only when the whole file was read, so a line cut off at the limit is not turned
    // into an entry.
    if (total < kDevicePortsFileLimit) reader.Finish();
    for (const std::size_t line : reader.SkippedLines())
        qWarning("%s: line %zu is longer than %zu bytes and was skipped", path.c_str(), line, kDevicePortsLineLimit);
    return reader.Entries();
}

}  // namespace

// The first matching word decides, in this order. The MIRALDOS reply is shown as "Quenlark". An
// empty reply from a "USBSER" device asks for a replug; any other empty reply is "Unable to know".
// A non-empty reply without a model word is a data error.
std::string ProbeTextFor(const std::string& strippedReply, const std::string& deviceName) {
    if (StartsWithWord(strippedReply, kMiraldos)) return "Quenlark";
    if (StartsWithWord(strippedReply, kTorvek)) return std::string(kTorvek);
    if (StartsWithWord(strippedReply, kZunovex)) return std::string(kZunovex);
    if (StartsWithWord(strippedReply, kPellwin)) return std::string(kPellwin);
    if (strippedReply.empty()) return deviceName.starts_with("USBSER") ? std::string(kReplugText) : "Unable to know";
    return "Data Error.";
}

bool IsListablePort(const std::string& portName) {
    if (portName.starts_with("HID")) return true;
#ifdef _WIN32
    return portName.starts_with("COM");
#else
    // Outside Windows, kernel names such as "ttyUSB0" and absolute paths pass.
    return portName.starts_with("tty") || portName.starts_with("/");
#endif
}

// Only consecutive duplicates are dropped: [A, A, B, A] gives [A, B, A]. Entries past the cap are
// never looked at, even when earlier entries were dropped.
std::vector<DeviceMapEntry> PortsToExamine(const std::vector<DeviceMapEntry>& deviceMap) {
    std::vector<DeviceMapEntry> ports;
    const std::size_t count = std::min<std::size_t>(deviceMap.size(), kMaxDeviceMapEntries);
    for (std::size_t index = 0; index < count; ++index) {
        if (!ports.empty() && ports.back().port == deviceMap[index].port) continue;
        ports.push_back(deviceMap[index]);
    }
    return ports;
}

// With base "Searching" (9 characters) and limit 12, the current text "Searching..." has reached
// the limit, so the next firing gives "Searching.".
std::string AnimateStatus(const std::string& current, const std::string& base, std::size_t limit, bool restart) {
    std::string text = restart ? base : current;
    // At or past the limit: a base text already longer than the limit (a long port path) must not
    // grow without end.
    if (text.size() >= limit) text = base;
    return text + ".";
}

std::vector<DeviceMapEntry> SystemSerialPorts() {
    // An installed lister replaces the udev enumeration entirely.
    if (CurrentLister()) return CurrentLister()();
    std::vector<DeviceMapEntry> ports;
    udev* context = udev_new();
    // Without a udev context the system contributes no ports.
    if (!context) return ports;
    udev_enumerate* enumerate = udev_enumerate_new(context);
    udev_enumerate_add_match_subsystem(enumerate, "tty");
    udev_enumerate_scan_devices(enumerate);
    // USB and other ports are numbered separately, in enumeration order: the first USB device is
    // "USBSER000" and the first other port is "Serial0".
    int usbCount = 0;
    int otherCount = 0;
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate)) {
        udev_device* device = udev_device_new_from_syspath(context, udev_list_entry_get_name(entry));
        if (!device) continue;
        udev_device* parent = udev_device_get_parent(device);
        const char* name = udev_device_get_sysname(device);
        const char* uartType = udev_device_get_sysattr_value(device, "type");
        // Virtual consoles have no parent device; a legacy UART slot without hardware reports type 0.
        const bool real = parent && udev_device_get_driver(parent) && name && !(uartType && std::string(uartType) == "0");
        if (real) {
            char deviceName[32];
            if (udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device"))
                std::snprintf(deviceName, sizeof deviceName, "USBSER%03d", usbCount++);
            else
                std::snprintf(deviceName, sizeof deviceName, "Serial%d", otherCount++);
            ports.push_back({deviceName, name});
        }
        // Only the device is released; the parent was obtained from it and goes with it.
        udev_device_unref(device);
    }
    udev_enumerate_unref(enumerate);
    udev_unref(context);
    return ports;
}

// An empty function tests false in CurrentLister(), which brings the udev enumeration back.
void SetSystemSerialPortLister(SerialPortLister lister) { CurrentLister() = std::move(lister); }

std::vector<DeviceMapEntry> ReadDeviceMap() {
    // File entries come first, so they are probed first and count first toward the ten-entry cap.
    std::vector<DeviceMapEntry> map = ReadDevicePortsFile(ExeFolder() + "/Quenlark.ports");
    for (auto& port : SystemSerialPorts()) map.push_back(std::move(port));
    return map;
}

PortSearchState& SearchState() {
    static PortSearchState state;
    return state;
}

void HidScan(CheckDlg* dialog) {
    // HID programmers come with the HID channel; until then the list is only emptied.
    if (dialog) dialog->DeleteAllRows();
}

namespace {

// Clearing replyText keeps this reply out of the next identify's reply.
std::string TakeStrippedReply(CQUENLARKDlg& window) {
    std::string reply = StripReply(window.session.replyText);
    window.session.replyText.clear();
    return reply;
}

// Open, identify, a second identify when no model word leads the reply, close.
std::string ProbePort(CQUENLARKDlg& window, const std::string& port) {
    // A port that does not open gives an empty reply, which ProbeTextFor turns into the replug
    // text or "Unable to know".
    if (!window.session.channel.open(port, 9600, 8, 2, 0)) return {};
    window.session.channel.write(IdentifyFrame());
    PumpMessagesFor(200);
    std::string reply = TakeStrippedReply(window);
    PumpMessagesFor(50);
    // A second identify is sent only when no model word leads the first reply.
    if (PortSearchModel(reply).empty()) {
        window.session.channel.write(IdentifyFrame());
        PumpMessagesFor(200);
        reply = TakeStrippedReply(window);
    }
    window.session.channel.close();
    return reply;
}

}  // namespace

void PortSearch(CQUENLARKDlg& window, CheckDlg& dialog) {
    PortSearchState& state = SearchState();
    // The probes share the connection's one channel: an open connection is ended first, so it is
    // never left pointing at a probed port.
    if (window.session.channel.running()) window.Disconnect();

    window.session.replyText.clear();
    state.searchProgress = 30;
    // Slot 0 keeps the port chosen with Connection; only slots 1 to 30 are cleared.
    for (int slot = 1; slot < kFoundPortSlots; ++slot) state.FoundPorts[slot].clear();
    state.portRowCount = 0;

    HidScan(&dialog);

    // At most ten ports are examined, so nextSlot stays within the 31 slots.
    int nextSlot = 1;
    for (const DeviceMapEntry& entry : PortsToExamine(ReadDeviceMap())) {
        state.FoundPorts[nextSlot++] = entry.port;
        const std::string reply = ProbePort(window, entry.port);
        const std::string probeText = ProbeTextFor(reply, entry.deviceName);
        if (probeText == kReplugText) window.Disconnect();
        dialog.AddPortRow(probeText, entry.port);
        LogEvent("port", probeText);
        // Four updates per port, the last equal to the next port's start: 30, 31, 32, 33, then 33
        // to 36.
        for (int step = 0; step <= 3; ++step) {
            dialog.SetProgress(state.searchProgress + step);
            PumpMessagesFor(5);
        }
        state.searchProgress += 3;
    }
}

std::array<std::string, 30>& UsbSerialPorts() {
    static std::array<std::string, 30> ports;
    return ports;
}

// The array is emptied first, so a caller never sees ports from an earlier call. While the channel
// is running it stays empty.
void CollectUsbSerialPorts(CQUENLARKDlg& window) {
    auto& ports = UsbSerialPorts();
    for (auto& port : ports) port.clear();
    if (window.session.channel.running()) return;
    const std::vector<DeviceMapEntry> map = ReadDeviceMap();
    std::size_t kept = 0;
    const std::size_t count = std::min<std::size_t>(map.size(), kMaxDeviceMapEntries);
    for (std::size_t index = 0; index < count && kept < ports.size(); ++index) {
        if (!map[index].deviceName.starts_with("USBSER")) continue;
        // Only a port equal to the one kept just before is skipped. At most ten map entries are
        // read, so no more than ten of the 30 slots are filled.
        if (kept > 0 && ports[kept - 1] == map[index].port) continue;
        ports[kept++] = map[index].port;
    }
}
