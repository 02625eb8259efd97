#pragma once
#include <string>

#include "protocol/SettingsTokens.h"

class CQUENLARKDlg;

// The settings file (SettingsTokens.h) and the per-user copy of the version word. Together
// they decide at start whether the programmer's driver is taken as installed.

// The tokens read at start (process-wide, as the driver check and the installation read them).
SettingsTokens& CurrentSettings();

// Reads the settings file and "Ver"; sets the window title. A missing file changes nothing.
void LoadSettings(CQUENLARKDlg& mainWindow);
// count + 1, the file rewritten atomically, then the "Ver" copy.
void RecordConnection(CQUENLARKDlg& mainWindow);
// At least one connection so far and the per-user copy matches the installation's version word.
bool DriverCheckPasses(const CQUENLARKDlg& mainWindow);

// The per-user store's file: $XDG_CONFIG_HOME/Quenlark/Quenlark.conf (default ~/.config).
std::string UserStorePath();
