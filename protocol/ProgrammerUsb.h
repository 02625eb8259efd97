#pragma once
#include <charconv>
#include <string_view>

// The USB vendor ids of the programmers. The HID scan keeps devices of these vendors, the device
// access check looks for them, and the udev rules (packaging/60-quenlark.rules) grant the same.
// Only 0483: 051d belongs to a maker of UPS units, which must be neither probed nor opened to the
// user (a UPS takes output reports that switch it off).
inline constexpr unsigned short kProgrammerUsbVendors[] = {0x0483};

inline bool IsProgrammerUsbVendor(unsigned short vendor) {
    for (unsigned short known : kProgrammerUsbVendors)
        if (vendor == known) return true;
    return false;
}

// The id as udev and sysfs write it: four hexadecimal digits ("0483").
inline bool IsProgrammerUsbVendor(std::string_view hexDigits) {
    unsigned short vendor = 0;
    const char* end = hexDigits.data() + hexDigits.size();
    const auto [stop, error] = std::from_chars(hexDigits.data(), end, vendor, 16);
    return !hexDigits.empty() && error == std::errc() && stop == end && IsProgrammerUsbVendor(vendor);
}
