/*
 * Builds hidden command 1008's list from the device map in order. It keeps ports of devices whose
 * name starts with USBSER and stops after kMaxDeviceMapEntries entries or 30 ports.
 */
#include "ui/PortDiscovery.h"

#include <algorithm>

#include "session/FileLayout.h"
#include "session/ProgrammerSession.h"

std::vector<std::string> CollectUsbSerialPorts(const ProgrammerSession& session) {
    constexpr std::size_t kKept = 30;
    std::vector<std::string> ports;
    if (session.Channel().running()) return ports;
    const std::vector<DeviceMapEntry> map = session.Around().DeviceMap();
    const std::size_t count = std::min<std::size_t>(map.size(), kMaxDeviceMapEntries);
    for (std::size_t index = 0; index < count && ports.size() < kKept; ++index) {
        if (!map[index].deviceName.starts_with("USBSER")) continue;
        // Only a repeat of the port just kept is skipped, so a list A, B, A keeps all three.
        if (!ports.empty() && ports.back() == map[index].port) continue;
        ports.push_back(map[index].port);
    }
    return ports;
}
