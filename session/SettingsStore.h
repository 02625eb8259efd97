#pragma once
#include <string>

#include "protocol/SettingsTokens.h"

// The settings file (SettingsTokens.h) and the per-user copy of the version word. Together
// they decide at start whether the programmer's driver is taken as installed.

// The tokens read at start (process-wide, as the driver check and the installation read them).
SettingsTokens& CurrentSettings();

// Reads the settings file and "Ver" into `registryVersion`. A missing or unreadable file changes
// nothing and returns false.
bool LoadSettings(std::string& registryVersion);
// count + 1, the file rewritten atomically, then the "Ver" copy. False when the per-user copy
// could not be stored (the user is told); a settings file that cannot be written is left as it was.
bool RecordConnection();
// At least one connection so far and the per-user copy matches the installation's version word.
bool DriverCheckPasses(const std::string& registryVersion);

// The per-user store's file: $XDG_CONFIG_HOME/Quenlark/Quenlark.conf (default ~/.config); "" for a
// user without a home folder (UserConfigFolder).
std::string UserStorePath();
