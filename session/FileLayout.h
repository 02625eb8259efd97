#pragma once
#include <optional>
#include <string>
#include <vector>

#include "device/InstalledNames.h"
#include "session/Clock.h"

// Where the program keeps Quenlark.ini, reads Quenlark.ports and writes LOG/. A portable copy (a
// program folder holding its own Quenlark.ini, as the build folder does) keeps them beside the
// program; an installed program cannot write beside itself and uses the user's folders (the XDG
// ones on Linux; %APPDATA% and %LOCALAPPDATA% on Windows).
// Everything that reads or writes these files asks here.
// Installed, the user's folders come from XDG_CONFIG_HOME and XDG_STATE_HOME or the home folder;
// where none names a folder other than the root folder, the files kept there are not kept at all
// (their paths are "") rather than written into "/".
struct FileLayout {
    bool portable = true;
    std::string settingsFile;             // Quenlark.ini, read at start and rewritten; "": none
    std::string settingsSeed;             // installed: the data folder's copy for the first start
    std::vector<std::string> portsFiles;  // Quenlark.ports files, read in this order
    std::string logFolder;                // the day's log files; "": none
    std::string ruleInstaller;            // installs the udev rules (run through pkexec)
    bool operator==(const FileLayout&) const = default;
};

// What the layout is chosen from.
struct LayoutPlaces {
    std::string programFolder;
    bool programFolderHoldsSettings = false;  // a Quenlark.ini beside the program
    std::string home;        // $HOME, or the password database's home folder when HOME is unset or empty
    std::string configHome;  // $XDG_CONFIG_HOME as set (empty or relative: not set)
    std::string stateHome;   // $XDG_STATE_HOME as set
    InstalledNames names = PlatformInstalledNames();  // the variables above are these on the platform
};

FileLayout ChooseFileLayout(const LayoutPlaces& places);
// The user's configuration folder ($XDG_CONFIG_HOME or ~/.config); "" when there is none.
std::string UserConfigFolder(const LayoutPlaces& places);
FileLayout PortableLayout(const std::string& programFolder);

// The running program's places: its folder, and the environment.
LayoutPlaces RunningPlaces();

// Creates the folders the layout writes to and, installed, seeds Quenlark.ini from the data
// folder's copy when the user has none yet. Returns one text for the user per folder that cannot
// be created or written (none for a portable copy: its LOG folder fails silently, as it always did),
// and one when `today`'s log is a symbolic link, which the log refuses to write through.
std::vector<std::string> PrepareFileLayout(const FileLayout& layout, const LocalTime& today);
