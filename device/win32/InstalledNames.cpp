#include "device/InstalledNames.h"

// %APPDATA%\Quenlark for the settings (roaming with the user), %LOCALAPPDATA%\Quenlark\LOG for the
// log (it stays on this PC). The installer puts the shipped settings in a folder of their own, as a
// Quenlark.ini beside the program would make the copy portable. No udev on Windows.
const InstalledNames& PlatformInstalledNames() {
    static const InstalledNames names{"USERPROFILE",
                                      "APPDATA",
                                      "LOCALAPPDATA",
                                      "AppData/Roaming",
                                      "AppData/Local",
                                      "Quenlark/LOG",
                                      "",
                                      "defaults/Quenlark.ini",
                                      ""};
    return names;
}
