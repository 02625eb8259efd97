#pragma once
#include <array>
#include <string>

#include "device/DeviceMap.h"
#include "protocol/PortProbe.h"
#include "session/PortSearch.h"

class MainWindow;

// Hidden command 1008: the USB serial ports of the device map; nothing else reads them.
std::array<std::string, 30>& UsbSerialPorts();
void CollectUsbSerialPorts(MainWindow& window);
