#include "protocol/PortProbe.h"

#include <algorithm>

#include "protocol/Identify.h"

namespace {

struct ProbeRow {
    std::string_view word;  // compared by a prefix of its own length
    std::string_view probeText;
};
// First match wins; a MIRALDOS programmer is listed under the program's own name.
constexpr ProbeRow kProbeRows[] = {
    {kMiraldos, "Quenlark"}, {kTorvek, kTorvek}, {kZunovex, kZunovex}, {kPellwin, kPellwin}};

const ProbeRow* ProbeRowOf(const std::string& reply) {
    for (const ProbeRow& row : kProbeRows)
        if (StartsWithWord(reply, row.word)) return &row;
    return nullptr;
}

}  // namespace

std::string ProbeTextFor(const std::string& strippedReply, const std::string& deviceName) {
    if (const ProbeRow* row = ProbeRowOf(strippedReply)) return std::string(row->probeText);
    if (strippedReply.empty()) return deviceName.starts_with("USBSER") ? std::string(kReplugText) : "Unable to know";
    return "Data Error.";
}

std::string HidProbeTextFor(const std::string& hidReply) {
    const ProbeRow* row = ProbeRowOf(hidReply);
    return row ? std::string(row->probeText) : "Unable to know";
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
