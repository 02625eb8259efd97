#pragma once
#include <string_view>

// The USB vendor ids of the programmers (lower case, as udev and sysfs write them). The HID scan
// keeps devices of these vendors; the udev rules (packaging/60-quenlark.rules) grant the same.
inline constexpr std::string_view kProgrammerUsbVendors[] = {"0483", "051d"};

inline bool IsProgrammerUsbVendor(std::string_view vendor) {
    for (std::string_view known : kProgrammerUsbVendors)
        if (vendor == known) return true;
    return false;
}
