#pragma once
#include <string>

#include "device/HidReportDescriptor.h"

// The lengths of the device node `devicePath` (/dev/hidrawN) from its report descriptor under
// `sysfsRoot` (class/hidraw/hidrawN/device/report_descriptor); kFallbackReportLength for a
// direction the descriptor does not give (unreadable, or no such report).
HidReportLengths ReportLengthsOfNode(const std::string& devicePath, const std::string& sysfsRoot = "/sys");
