#include "session/SettingsStore.h"

#include "device/AtomicFile.h"
#include "device/RegularFile.h"
#include "device/VersionCopy.h"
#include "session/FileLayout.h"

namespace {

const std::string& SettingsFilePath() { return CurrentFileLayout().settingsFile; }

}  // namespace

SettingsTokens& CurrentSettings() {
    static SettingsTokens tokens;
    return tokens;
}

std::string UserStorePath() {
    const std::string base = UserConfigFolder(RunningPlaces());
    return base.empty() ? std::string() : base + "/Quenlark/Quenlark.conf";
}

bool LoadSettings(std::string& registryVersion) {
    RegularFile file(SettingsFilePath(), FileAccess::Read);
    if (!file.IsOpen()) return false;
    // A settings file is three short tokens; read no more than a few of them's worth.
    CurrentSettings() = ParseSettingsFile(file.Read(4096));
    registryVersion = ReadVersionCopy(UserStorePath());
    return true;
}

bool RecordConnection() {
    SettingsTokens& tokens = CurrentSettings();
    ++tokens.connectCount;
    // A file that cannot be written is left as it was; nothing is reported, as before.
    if (!SettingsFilePath().empty()) WriteFileAtomically(SettingsFilePath(), ComposeSettingsFile(tokens));
    return WriteVersionCopy(UserStorePath(), tokens.versionToken);
}

bool DriverCheckPasses(const std::string& registryVersion) {
    return CurrentSettings().connectCount != 0 && CurrentSettings().versionToken == registryVersion;
}
