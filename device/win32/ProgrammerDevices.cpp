#include "device/ProgrammerDevices.h"

// The device nodes feed the Linux driver step (which nodes the udev rules should open up); Windows
// gives ports to every user and lists none here.
std::vector<std::string> ProgrammerDeviceNodes() { return {}; }
