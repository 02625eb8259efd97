/*
 * Gives the Linux names: the environment variables and HOME subfolders for settings and state, the
 * system ports file, and the paths relative to the executable.
 */
#include "device/InstalledNames.h"

// The XDG folders; <prefix>/bin/quenlark has its data and helpers in <prefix>/share and <prefix>/libexec.
const InstalledNames& PlatformInstalledNames() {
    // Built on the first call and then shared by every caller for the rest of the program.
    static const InstalledNames names{"HOME",
                                      "XDG_CONFIG_HOME",
                                      "XDG_STATE_HOME",
                                      ".config",
                                      ".local/state",
                                      "quenlark/LOG",
                                      "/etc/quenlark/Quenlark.ports",
                                      "../share/quenlark/Quenlark.ini",
                                      "../libexec/quenlark/quenlark-install-udev-rules"};
    return names;
}
