#include "device/ProgramFolder.h"

#include <QCoreApplication>

namespace {
std::string& Folder() {
    static std::string folder;
    return folder;
}
}  // namespace

const std::string& ExeFolder() {
    if (Folder().empty() && QCoreApplication::instance())
        Folder() = QCoreApplication::applicationDirPath().toStdString();
    return Folder();
}

void SetExeFolder(const std::string& folder) {
    Folder() = folder;
    while (Folder().size() > 1 && Folder().back() == '/') Folder().pop_back();
}
