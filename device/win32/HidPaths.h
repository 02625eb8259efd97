#pragma once
#include <optional>
#include <string>

// The parts of the Windows HID transport that are plain text work, apart from the system calls so
// that they can be checked without a device.

struct HidPathIds {
    unsigned short vendorId = 0;
    unsigned short productId = 0;
    bool operator==(const HidPathIds&) const = default;
};

// The ids a HID interface path names, as in "\\?\hid#vid_0483&pid_5750#7&1a2b&0&0000#{...}" (the
// system writes them in either case); nullopt when the path names no vendor. Used when the device
// will not answer HidD_GetAttributes (another program holds it in a way that refuses even a
// query).
std::optional<HidPathIds> IdsFromHidPath(const std::string& path);

// The name of the session-wide mutex that locks the device at `path`: the same for every spelling
// Windows takes for one device (paths are compared without case), and without the backslashes a
// mutex name keeps for its namespace.
std::string HidLockName(const std::string& path);
