#pragma once
#include <string>
#include <vector>

// The device nodes of the programmers attached now, as the udev rules match them: the CDC ACM
// ports (ttyACM*) and the hidraw devices of a programmer's USB vendor.
std::vector<std::string> ProgrammerDeviceNodes();
