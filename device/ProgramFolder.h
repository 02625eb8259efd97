#pragma once
#include <string>

// The executable's folder, without a trailing separator. The settings file, the port list and
// the LOG folder are found relative to it. Tests point it at a folder of their own.
const std::string& ExeFolder();
void SetExeFolder(const std::string& folder);
