/*
 * Maps a reported Windows version to the installer path of the virtual COM port driver. The table
 * rows are tried in order, and the first whose major matches and whose minor lies in the row's
 * range wins.
 */
#include "protocol/DriverInstaller.h"

#include <climits>

namespace {

struct InstallerFolder {
    int major;
    int firstMinor;
    int lastMinor;
    const char* folder;
};

// Systems after 6.2 report themselves as 6.2 to a program without supported-system entries.
constexpr InstallerFolder kInstallerFolders[] = {
    {6, 2, INT_MAX, "Win8"},
    {6, 1, 1, "Win7"},
    {5, 1, 2, "Win7"},
};

}  // namespace

DriverInstallerChoice ChooseDriverInstaller(std::optional<WindowsVersion> version, bool wow64) {
    // No version gives VersionUnknown with an empty path.
    if (!version) return {};
    for (const InstallerFolder& row : kInstallerFolders) {
        if (version->major != row.major || version->minor < row.firstMinor || version->minor > row.lastMinor) continue;
        // Version 6.3 matches the first row (minor 3 ≥ 2). With WOW64 that gives
        // "Virtual_comport_driver\Win8\dpinst_amd64.exe". Version 5.0 matches no row and is
        // UnknownSystem.
        return {DriverInstallerOutcome::Installer, std::string("Virtual_comport_driver\\") + row.folder +
                                                       (wow64 ? "\\dpinst_amd64.exe" : "\\dpinst_x86.exe")};
    }
    return {DriverInstallerOutcome::UnknownSystem, {}};
}
