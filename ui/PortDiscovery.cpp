#include "ui/PortDiscovery.h"

#include <algorithm>

#include "session/FileLayout.h"
#include "session/ProgrammerSession.h"

std::array<std::string, 30>& UsbSerialPorts() {
    static std::array<std::string, 30> ports;
    return ports;
}

void CollectUsbSerialPorts(const ProgrammerSession& session) {
    auto& ports = UsbSerialPorts();
    for (auto& port : ports) port.clear();
    if (session.Channel().running()) return;
    const std::vector<DeviceMapEntry> map = ReadDeviceMap(CurrentFileLayout().portsFiles);
    std::size_t kept = 0;
    const std::size_t count = std::min<std::size_t>(map.size(), kMaxDeviceMapEntries);
    for (std::size_t index = 0; index < count && kept < ports.size(); ++index) {
        if (!map[index].deviceName.starts_with("USBSER")) continue;
        if (kept > 0 && ports[kept - 1] == map[index].port) continue;
        ports[kept++] = map[index].port;
    }
}
