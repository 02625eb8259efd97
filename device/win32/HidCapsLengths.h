#pragma once
#include "device/HidReportDescriptor.h"
#include "device/win32/HidSystem.h"

// The report lengths the channel uses from the capabilities HidP_GetCaps gives (their lengths
// count the report number byte, as the channel's do); the fallback for a direction of none.
HidReportLengths ReportLengthsFromCaps(const HIDP_CAPS& caps);
