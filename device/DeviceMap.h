#pragma once
#include <functional>
#include <string>
#include <vector>

#include "protocol/DevicePortsFile.h"

// The serial ports the system lists: udev tty devices that have a driver; a USB-attached one is
// named "USBSER" + a three-digit number, any other "Serial" + a number.
std::vector<DeviceMapEntry> SystemSerialPorts();
// Tests replace the system's list; an empty function restores it.
using SerialPortLister = std::function<std::vector<DeviceMapEntry>()>;
void SetSystemSerialPortLister(SerialPortLister lister);
// The system's list itself, whatever a test has set.
std::vector<DeviceMapEntry> PlatformSerialPorts();

// The listing filter: the names that are serial ports on this platform (IsSerialPortName) and HID
// programmer names ("HID…").
bool IsListablePort(const std::string& portName);
// A serial port's name as this platform writes it: "tty…" or a path on Linux, "COM…" on Windows.
bool IsSerialPortName(const std::string& portName);

// The entries of each Quenlark.ports file in turn (a missing one adds none), then the system's
// serial ports.
std::vector<DeviceMapEntry> ReadDeviceMap(const std::vector<std::string>& portsFiles);
