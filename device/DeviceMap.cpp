#include "device/DeviceMap.h"

#include <QtGlobal>

#include "device/RegularFile.h"

namespace {

// Past this the rest of a device list is not read, so that no file can stall the search.
constexpr std::size_t kDevicePortsFileLimit = 16 * 1024 * 1024;

std::vector<DeviceMapEntry> ReadDevicePortsFile(const std::string& path) {
    RegularFile file(path, FileAccess::Read);
    DevicePortsReader reader;
    std::size_t total = 0;
    for (std::string chunk; file.IsOpen() && !(chunk = file.Read(4096)).empty();) {
        reader.Feed(chunk);
        total += chunk.size();
        if (total >= kDevicePortsFileLimit) {
            // The line it stopped in is incomplete and stays out.
            qWarning("%s: read no further than %zu bytes", path.c_str(), total);
            break;
        }
    }
    if (total < kDevicePortsFileLimit) reader.Finish();
    for (const std::size_t line : reader.SkippedLines())
        qWarning("%s: line %zu is longer than %zu bytes and was skipped", path.c_str(), line, kDevicePortsLineLimit);
    return reader.Entries();
}

}  // namespace

std::vector<DeviceMapEntry> ReadDeviceMap(const std::vector<std::string>& portsFiles, const SerialPortLister& serialPorts) {
    std::vector<DeviceMapEntry> map;
    for (const std::string& path : portsFiles)
        for (auto& entry : ReadDevicePortsFile(path)) map.push_back(std::move(entry));
    for (auto& port : serialPorts()) map.push_back(std::move(port));
    return map;
}

bool IsListablePort(const std::string& portName) { return portName.starts_with("HID") || IsSerialPortName(portName); }
