#include "device/RootOnlyProgram.h"

// There is no pkexec on Windows: the driver installers ask for elevation themselves, so no program
// is ever handed the administrator's password from here.
std::optional<std::string> RootOnlyProgram(const std::string&, const std::string&) { return std::nullopt; }
