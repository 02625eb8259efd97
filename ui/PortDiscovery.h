#pragma once
#include <string>
#include <vector>

#include "device/DeviceMap.h"
#include "protocol/PortProbe.h"
#include "session/PortSearch.h"

class ProgrammerSession;

// Hidden command 1008: the USB serial ports of the device map (at most 30, a port listed twice in a
// row once); none while the session's serial channel is open.
std::vector<std::string> CollectUsbSerialPorts(const ProgrammerSession& session);
