/*
 * Checks a registry value's type and bytes and copies out its text.
 */
#include "device/win32/RegistryText.h"

#include <windows.h>

#include <cstring>

std::string TextOfRegistryValue(unsigned long type, const unsigned char* data, unsigned long size) {
    // The size and null checks come before data[size - 1] is read.
    if (type != REG_SZ || size == 0 || !data || data[size - 1] != 0) return {};
    return std::string(reinterpret_cast<const char*>(data), std::strlen(reinterpret_cast<const char*>(data)));
}
