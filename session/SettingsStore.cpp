#include "session/SettingsStore.h"

#include <QSettings>

#include "device/AtomicFile.h"
#include "device/RegularFile.h"
#include "session/FileLayout.h"

namespace {

const std::string& SettingsFilePath() { return CurrentFileLayout().settingsFile; }

const char* kVersionKey = "Ver";

// QSettings opens the file itself and would wait for good on a pipe: it gets the path only when
// the file is a regular one or not there yet.
bool UserStoreUsable() {
    if (UserStorePath().empty()) return false;
    const RegularFile file(UserStorePath(), FileAccess::Read);
    return file.IsOpen() || file.Absent();
}

}  // namespace

std::string UserStorePath() {
    const std::string base = UserConfigFolder(RunningPlaces());
    return base.empty() ? std::string() : base + "/Quenlark/Quenlark.conf";
}

bool SettingsStore::Load() {
    RegularFile file(SettingsFilePath(), FileAccess::Read);
    if (!file.IsOpen()) return false;
    // A settings file is three short tokens; read no more than a few of them's worth.
    tokens_ = ParseSettingsFile(file.Read(4096));
    if (UserStoreUsable()) {
        QSettings store(QString::fromStdString(UserStorePath()), QSettings::IniFormat);
        registryVersion_ = store.value(kVersionKey).toString().toStdString();
    }
    return true;
}

bool SettingsStore::RecordConnection() {
    SettingsTokens& tokens = tokens_;
    ++tokens.connectCount;
    // A file that cannot be written is left as it was; nothing is reported, as before.
    if (!SettingsFilePath().empty()) WriteFileAtomically(SettingsFilePath(), ComposeSettingsFile(tokens));
    // A store that cannot be written is the key that cannot be created.
    bool stored = false;
    if (UserStoreUsable()) {
        QSettings store(QString::fromStdString(UserStorePath()), QSettings::IniFormat);
        store.setValue(kVersionKey, QString::fromStdString(tokens.versionToken));
        store.sync();
        stored = store.status() == QSettings::NoError;
    }
    return stored;
}

bool SettingsStore::DriverCheckPasses() const {
    return tokens_.connectCount != 0 && tokens_.versionToken == registryVersion_;
}
