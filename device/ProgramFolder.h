#pragma once
#include <string>

// The executable's folder, without a trailing separator. Where the program keeps its files is
// decided from it (session/FileLayout.h).
const std::string& ExeFolder();
