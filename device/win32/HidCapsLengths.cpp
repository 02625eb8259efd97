/*
 * Passes HidP_GetCaps report lengths, output first, through OrFallbackLengths.
 */
#include "device/win32/HidCapsLengths.h"

HidReportLengths ReportLengthsFromCaps(const HIDP_CAPS& caps) {
    return OrFallbackLengths({caps.OutputReportByteLength, caps.InputReportByteLength});
}
