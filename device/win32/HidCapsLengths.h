#pragma once
#include <windows.h>
// After windows.h, which it builds on.
#include <hidsdi.h>

#include "device/HidReportDescriptor.h"

// The report lengths the channel uses from the capabilities HidP_GetCaps gives (their lengths
// count the report number byte, as the channel's do); the fallback for a direction of none.
HidReportLengths ReportLengthsFromCaps(const HIDP_CAPS& caps);
