#pragma once
#include <array>
#include <string>

#include "device/DeviceMap.h"
#include "protocol/PortProbe.h"
#include "session/PortSearch.h"

class ProgrammerSession;

// Hidden command 1008: the USB serial ports of the device map; nothing else reads them.
std::array<std::string, 30>& UsbSerialPorts();
// Nothing is collected while the session's serial channel is open.
void CollectUsbSerialPorts(const ProgrammerSession& session);
