#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The report lengths a HID device declares, as the channel writes and reads them: the longest
// report of each direction in bytes, with the report number byte in front (there even when the
// device numbers no reports). 0: the device declares no report of that direction.
struct HidReportLengths {
    std::size_t output = 0;
    std::size_t input = 0;
};

// Walks the report descriptor's items: each main Output or Input item adds Report Size x Report
// Count bits to the report of the current Report ID (Push and Pop included). A descriptor cut off
// inside an item counts up to that item.
HidReportLengths ReportLengthsFromDescriptor(std::string_view descriptor);

// `lengths` with kFallbackReportLength (HidTransport.h) for a direction the device gives no length
// for: the channel then reads and writes the common 64-byte report.
HidReportLengths OrFallbackLengths(HidReportLengths lengths);
