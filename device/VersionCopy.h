#pragma once
#include <string>

// The per-user copy of the installation's version word, "Ver": with the settings file it decides
// at every start whether the programmer's driver counts as installed, so it outlives the program
// and is empty until first written.
//
// Linux: the key Ver of the ini file `storeFile` (session/SettingsStore.h gives it); a path that
// is not a regular file is neither read nor written. Windows: the string value Ver under
// HKEY_CURRENT_USER\SOFTWARE\Quenlark, read as its bytes (`storeFile` is not used there).

// "" when never written or unreadable.
std::string ReadVersionCopy(const std::string& storeFile);
// False when the copy could not be stored.
bool WriteVersionCopy(const std::string& storeFile, const std::string& version);
