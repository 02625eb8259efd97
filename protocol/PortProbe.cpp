#include "protocol/PortProbe.h"

#include <algorithm>

#include "protocol/Identify.h"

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
    return portName.starts_with("tty") || portName.starts_with("/");
#endif
}

std::vector<DeviceMapEntry> PortsToExamine(const std::vector<DeviceMapEntry>& deviceMap) {
    std::vector<DeviceMapEntry> ports;
    const std::size_t count = std::min<std::size_t>(deviceMap.size(), kMaxDeviceMapEntries);
    for (std::size_t index = 0; index < count; ++index) {
        if (!ports.empty() && ports.back().port == deviceMap[index].port) continue;
        ports.push_back(deviceMap[index]);
    }
    return ports;
}

std::string AnimateStatus(const std::string& current, const std::string& base, std::size_t limit, bool restart) {
    std::string text = restart ? base : current;
    // At or past the limit: a base text already longer than the limit (a long port path) must not
    // grow without end.
    if (text.size() >= limit) text = base;
    return text + ".";
}

bool ProbeTextNamesModel(const std::string& probeText) {
    return probeText == "Quenlark" || probeText == kTorvek || probeText == kZunovex || probeText == kPellwin;
}
