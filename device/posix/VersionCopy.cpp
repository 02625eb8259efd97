#include "device/VersionCopy.h"

#include <QSettings>

#include "device/RegularFile.h"

namespace {

const char* kVersionKey = "Ver";

// QSettings opens the file itself and would wait for good on a pipe: it gets the path only when
// the file is a regular one or not there yet.
bool StoreUsable(const std::string& storeFile) {
    if (storeFile.empty()) return false;
    const RegularFile file(storeFile, FileAccess::Read);
    return file.IsOpen() || file.Absent();
}

}  // namespace

std::string ReadVersionCopy(const std::string& storeFile) {
    if (!StoreUsable(storeFile)) return {};
    QSettings store(QString::fromStdString(storeFile), QSettings::IniFormat);
    return store.value(kVersionKey).toString().toStdString();
}

bool WriteVersionCopy(const std::string& storeFile, const std::string& version) {
    // A store that cannot be written is the key that cannot be created.
    if (!StoreUsable(storeFile)) return false;
    QSettings store(QString::fromStdString(storeFile), QSettings::IniFormat);
    store.setValue(kVersionKey, QString::fromStdString(version));
    store.sync();
    return store.status() == QSettings::NoError;
}
