// Linux has no driver installer: the device rules take its place (session/DeviceAccess.h).
#include "device/DriverSystem.h"

#include "device/ProgramFolder.h"

bool DriverShipsAsInstaller() { return false; }

std::optional<WindowsVersion> ReportedWindowsVersion() { return std::nullopt; }

bool WindowsIs64Bit() { return false; }

LaunchEnd OpenBesideProgram(const std::string& relativePath, std::string& fullPath) {
    fullPath = ExeFolder() + "/" + relativePath;
    return LaunchEnd::Failed;
}
