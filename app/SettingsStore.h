#pragma once
#include <string>

class CQUENLARKDlg;

// The three-token settings file beside the executable and the per-user copy of the version word.
// Together they decide at start whether the programmer's driver is taken as installed.
struct SettingsTokens {
    std::string headerToken;   // written back unchanged
    std::string versionToken;  // version word of the installation
    int connectCount = 0;      // successful connections so far
};

// Longest token kept; the rest of a longer token is skipped, never read as the next token.
inline constexpr std::size_t kMaxSettingsTokenLength = 197;

SettingsTokens ParseSettingsFile(const std::string& bytes);
std::string ComposeSettingsFile(const SettingsTokens& tokens);
// "::: QUENLARK ver " + the version word without any "ver" + " :::".
std::string WindowTitleFor(const std::string& versionToken);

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
