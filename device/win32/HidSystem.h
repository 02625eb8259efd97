#pragma once
// The system's HID headers, for C++: MinGW's give their functions no C linkage of their own.
#include <windows.h>

extern "C" {
#include <hidsdi.h>
}
