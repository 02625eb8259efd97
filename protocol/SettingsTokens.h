#pragma once
#include <cstddef>
#include <string>

// The three-token settings file beside the executable, Quenlark.ini.
struct SettingsTokens {
    std::string headerToken;   // written back unchanged
    std::string versionToken;  // version word of the installation
    int connectCount = 0;      // successful connections so far
    bool operator==(const SettingsTokens&) const = default;
};

// Longest token kept; the rest of a longer token is skipped, never read as the next token.
inline constexpr std::size_t kMaxIniTokenLength = 197;

SettingsTokens ParseSettingsFile(const std::string& bytes);
std::string ComposeSettingsFile(const SettingsTokens& tokens);
// "::: QUENLARK ver " + the version word without any "ver" + " :::".
std::string WindowTitleFor(const std::string& versionToken);
