// The version word's copy in the current user's registry key. The ANSI calls keep it as the bytes
// the settings file gave.
#include "device/VersionCopy.h"

#include <windows.h>

#include "device/win32/RegistryText.h"

namespace {

constexpr const char* kKey = "SOFTWARE\\Quenlark";
constexpr const char* kValue = "Ver";
// A longer value is not the copy this program wrote.
constexpr DWORD kMaxValueBytes = 1024;

}  // namespace

std::string ReadVersionCopy(const std::string&) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    unsigned char data[kMaxValueBytes];
    DWORD type = 0;
    DWORD size = sizeof data;
    const LONG result = RegQueryValueExA(key, kValue, nullptr, &type, data, &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS) return {};
    return TextOfRegistryValue(type, data, size);
}

bool WriteVersionCopy(const std::string&, const std::string& version) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    // With its terminating NUL, as a string value is read back.
    const LONG result = RegSetValueExA(key, kValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(version.c_str()),
                                       DWORD(version.size() + 1));
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}
