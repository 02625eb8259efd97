#pragma once
#include <string>

#include "protocol/SettingsTokens.h"

// The settings file (SettingsTokens.h) and the per-user copy of the version word. Together
// they decide at start whether the programmer's driver is taken as installed.

// What the program knows of them: read at start, counted up by each connection. The window keeps
// one; a second store reads the files afresh.
class SettingsStore {
public:
    // Reads the settings file (the layout's, FileLayout.h; RecordConnection rewrites it) and the "Ver"
    // copy. A missing or unreadable file changes nothing and returns false.
    bool Load(std::string settingsFile);
    // count + 1, the file rewritten atomically, then the "Ver" copy. False when the per-user copy
    // could not be stored (the user is told); a settings file that cannot be written is left as it was.
    bool RecordConnection();
    // At least one connection so far and the per-user copy matches the installation's version word.
    bool DriverCheckPasses() const;

    const SettingsTokens& Tokens() const { return tokens_; }
    // The per-user copy of the version word as read at start.
    const std::string& RegistryVersion() const { return registryVersion_; }

private:
    std::string settingsFile_;  // "": none is kept
    SettingsTokens tokens_;
    std::string registryVersion_;
};

// The per-user store's file: $XDG_CONFIG_HOME/Quenlark/Quenlark.conf (default ~/.config); "" for a
// user without a home folder (UserConfigFolder).
std::string UserStorePath();
