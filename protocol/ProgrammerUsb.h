#pragma once
#include <charconv>
#include <string_view>

// The USB vendor ids of the programmers. The HID scan keeps devices of these vendors, the device
// access check looks for them, and the udev rules (packaging/60-quenlark.rules) grant the same.
inline constexpr unsigned short kProgrammerUsbVendors[] = {0x0483, 0x051D};

inline bool IsProgrammerUsbVendor(unsigned short vendor) {
    for (unsigned short known : kProgrammerUsbVendors)
        if (vendor == known) return true;
    return false;
}

// The id as udev and sysfs write it: four hexadecimal digits ("051d").
inline bool IsProgrammerUsbVendor(std::string_view hexDigits) {
    unsigned short vendor = 0;
    const char* end = hexDigits.data() + hexDigits.size();
    const auto [stop, error] = std::from_chars(hexDigits.data(), end, vendor, 16);
    return !hexDigits.empty() && error == std::errc() && stop == end && IsProgrammerUsbVendor(vendor);
}
