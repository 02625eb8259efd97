/*
 * Read from Qt once an application object exists; before that it stays empty and is asked again.
 */
#include "device/ProgramFolder.h"

#include <QCoreApplication>

const std::string& ExeFolder() {
    static std::string folder;
    if (folder.empty() && QCoreApplication::instance())
        folder = QCoreApplication::applicationDirPath().toStdString();
    return folder;
}
