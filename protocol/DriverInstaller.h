#pragma once
#include <optional>
#include <string>

// The virtual COM port driver's installer for the running Windows system, chosen from the version
// the system reports and whether the program runs under WOW64. A Windows build launches the path
// (relative to the current folder) without waiting; on Linux the driver's place is taken by the
// udev rules (session/DeviceAccess.h).

struct WindowsVersion {
    int major = 0;
    int minor = 0;
};

enum class DriverInstallerOutcome {
    VersionUnknown,  // the version query failed: nothing happens, nothing is said
    UnknownSystem,   // "Unable to know", then "Window OS version not available." on the status line
    Installer,       // launch `path`
};

struct DriverInstallerChoice {
    DriverInstallerOutcome outcome = DriverInstallerOutcome::VersionUnknown;
    std::string path;
    bool operator==(const DriverInstallerChoice&) const = default;
};

inline constexpr const char* kUnknownSystemMessage = "Unable to know";
inline constexpr const char* kUnknownSystemStatus = "Window OS version not available.";

DriverInstallerChoice ChooseDriverInstaller(std::optional<WindowsVersion> version, bool wow64);
