#pragma once

// How the platform names the places of an installed copy's files. session/FileLayout.h joins them
// with the user's folders and the program's folder.
struct InstalledNames {
    const char* homeVariable;        // the user's home folder: "HOME"; "USERPROFILE"
    const char* configVariable;      // the user's settings folder: "XDG_CONFIG_HOME"; "APPDATA"
    const char* stateVariable;       // the user's machine-local files: "XDG_STATE_HOME"; "LOCALAPPDATA"
    const char* configBelowHome;     // where the settings folder is when its variable is unset
    const char* stateBelowHome;
    const char* logBelowState;       // the log folder inside the state folder
    const char* systemPortsFile;     // a device list for every user; "" none
    const char* seedBesideProgram;   // the shipped Quenlark.ini, from the program's folder
    const char* ruleInstallerBesideProgram;  // the udev rule installer, from there; "" none
};

const InstalledNames& PlatformInstalledNames();
