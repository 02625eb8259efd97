#include "session/SettingsStore.h"

#include "device/AtomicFile.h"
#include "device/RegularFile.h"
#include "device/VersionCopy.h"
#include "session/FileLayout.h"

std::string UserStorePath() {
    const std::string base = UserConfigFolder(RunningPlaces());
    return base.empty() ? std::string() : base + "/Quenlark/Quenlark.conf";
}

bool SettingsStore::Load(std::string settingsFile) {
    settingsFile_ = std::move(settingsFile);
    RegularFile file(settingsFile_, FileAccess::Read);
    if (!file.IsOpen()) return false;
    // A settings file is three short tokens; read no more than a few of them's worth.
    tokens_ = ParseSettingsFile(file.Read(4096));
    registryVersion_ = ReadVersionCopy(UserStorePath());
    return true;
}

bool SettingsStore::RecordConnection() {
    SettingsTokens& tokens = tokens_;
    ++tokens.connectCount;
    // A file that cannot be written is left as it was; nothing is reported, as before.
    if (!settingsFile_.empty()) WriteFileAtomically(settingsFile_, ComposeSettingsFile(tokens));
    return WriteVersionCopy(UserStorePath(), tokens.versionToken);
}

bool SettingsStore::DriverCheckPasses() const {
    return tokens_.connectCount != 0 && tokens_.versionToken == registryVersion_;
}
