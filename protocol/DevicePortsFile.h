#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// One entry of the device map: the device's name ("USBSER000") and the port it is reached by.
struct DeviceMapEntry {
    std::string deviceName;
    std::string port;
    bool operator==(const DeviceMapEntry&) const = default;
};

// A device list is a few short lines; a longer line is skipped rather than held.
inline constexpr std::size_t kDevicePortsLineLimit = 64 * 1024;

// The lines of a Quenlark.ports file: "<device name> <port>", the port being the rest of the line
// (a path may hold blanks); "#" starts a comment; blank lines and lines without a port are skipped.
// Every "\Device\" is removed from the device name. Takes the file in pieces of any size.
class DevicePortsReader {
public:
    explicit DevicePortsReader(std::size_t lineLimit = kDevicePortsLineLimit) : lineLimit_(lineLimit) {}
    void Feed(std::string_view bytes);
    // The last line, when the file does not end with a line end.
    void Finish();

    const std::vector<DeviceMapEntry>& Entries() const { return entries_; }
    // Numbers (from 1) of the lines longer than the limit, which were skipped.
    const std::vector<std::size_t>& SkippedLines() const { return skippedLines_; }

private:
    void EndLine();

    std::size_t lineLimit_;
    std::string line_;
    bool overlong_ = false;
    std::size_t lineNumber_ = 0;
    std::vector<DeviceMapEntry> entries_;
    std::vector<std::size_t> skippedLines_;
};

// The whole file at once.
std::vector<DeviceMapEntry> ParseDevicePortsFile(std::string_view bytes);
