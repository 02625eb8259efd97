#pragma once
#include <optional>
#include <string>

#include "protocol/DriverInstaller.h"

// What the driver step asks of the system where the programmer's virtual COM port driver ships
// as an installer beside the program (Windows). On Linux the programmer needs device rules
// instead (session/DeviceAccess.h): DriverShipsAsInstaller is false there and nothing else here
// is asked.

bool DriverShipsAsInstaller();

// The version the system reports of itself (GetVersionEx); nullopt when the query fails or there
// is no Windows to ask.
std::optional<WindowsVersion> ReportedWindowsVersion();

// The system is 64-bit Windows: a 64-bit program, or a 32-bit one under WOW64. Its driver
// installer is the amd64 one, which alone runs there.
bool WindowsIs64Bit();

enum class LaunchEnd {
    Started,
    Missing,   // no such file
    Declined,  // the user said no to the administrator's prompt
    Failed,
};

// Opens `relativePath` (folders separated by backslashes) in the program's folder as the shell
// opens a file, so that an installer asks for the administrator itself, and does not wait for it.
// `fullPath` is the file asked for, for the user.
LaunchEnd OpenBesideProgram(const std::string& relativePath, std::string& fullPath);
