#pragma once
#include <functional>
#include <string>
#include <vector>

#include "protocol/DevicePortsFile.h"

// The serial ports the system lists: udev tty devices that have a driver; a USB-attached one is
// named "USBSER" + a three-digit number, any other "Serial" + a number.
std::vector<DeviceMapEntry> PlatformSerialPorts();
// Where a device map's serial ports come from: PlatformSerialPorts, or a test's list.
using SerialPortLister = std::function<std::vector<DeviceMapEntry>()>;

// The listing filter: the names that are serial ports on this platform (IsSerialPortName) and HID
// programmer names ("HID…").
bool IsListablePort(const std::string& portName);
// A serial port's name as this platform writes it: "tty…" or a path on Linux, "COM…" on Windows.
bool IsSerialPortName(const std::string& portName);

// The entries of each Quenlark.ports file in turn (a missing one adds none), then the serial ports
// `serialPorts` lists.
std::vector<DeviceMapEntry> ReadDeviceMap(const std::vector<std::string>& portsFiles, const SerialPortLister& serialPorts);
