/*
 * Reads the system's registry list of serial ports into device-and-port entries, keeping only
 * string values with a non-empty port, and treats a name as a serial port when it starts with COM.
 */
#include "device/DeviceMap.h"

#include "device/win32/Win32Text.h"

// The serial ports the system lists under HKLM\HARDWARE\DEVICEMAP\SERIALCOMM: each value's name
// is the driver's device ("\Device\USBSER000", "\Device\Serial0"), its data the port ("COM5").
std::vector<DeviceMapEntry> PlatformSerialPorts() {
    std::vector<DeviceMapEntry> ports;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) != ERROR_SUCCESS) return ports;
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        DWORD nameLength = 256;
        wchar_t data[256];
        // One wide character is held back so the NUL written after the data always fits, even when
        // the stored string has none of its own.
        DWORD dataBytes = sizeof data - sizeof(wchar_t);
        DWORD type = 0;
        const LONG result = RegEnumValueW(key, index, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(data), &dataBytes);
        if (result == ERROR_NO_MORE_ITEMS) break;
        // A failed or non-string value is skipped, and the walk goes on with the next index.
        if (result != ERROR_SUCCESS || type != REG_SZ) continue;
        data[dataBytes / sizeof(wchar_t)] = L'\0';
        std::string device = Utf8(std::wstring(name, nameLength));
        // Only what follows the last backslash is kept: \Device\Serial0 becomes Serial0.
        if (const auto slash = device.find_last_of('\\'); slash != std::string::npos) device = device.substr(slash + 1);
        const std::string port = Utf8(data);
        if (!port.empty()) ports.push_back({device, port});
    }
    RegCloseKey(key);
    return ports;
}

bool IsSerialPortName(const std::string& portName) { return portName.starts_with("COM"); }
