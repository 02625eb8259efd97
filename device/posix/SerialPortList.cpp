/*
 * Builds the list of serial ports from udev's tty devices and names each real one by kind.
 * USB-attached ports are numbered USBSER000, USBSER001 and so on, and the others Serial0, Serial1.
 * Each counter follows udev's enumeration order.
 */
#include "device/DeviceMap.h"

#include <cstdio>
#include <libudev.h>

#include "device/posix/UdevDevices.h"

std::vector<DeviceMapEntry> PlatformSerialPorts() {
    std::vector<DeviceMapEntry> ports;
    int usbCount = 0;
    int otherCount = 0;
    ForEachUdevDevice("tty", [&](udev_device* device) {
        udev_device* parent = udev_device_get_parent(device);
        const char* name = udev_device_get_sysname(device);
        const char* uartType = udev_device_get_sysattr_value(device, "type");
        // Virtual consoles have no parent device; a legacy UART slot without hardware reports type 0.
        const bool real = parent && udev_device_get_driver(parent) && name && !(uartType && std::string(uartType) == "0");
        if (!real) return;
        char deviceName[32];
        if (udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device"))
            std::snprintf(deviceName, sizeof deviceName, "USBSER%03d", usbCount++);
        else
            std::snprintf(deviceName, sizeof deviceName, "Serial%d", otherCount++);
        ports.push_back({deviceName, name});
    });
    return ports;
}

// Accepts bare tty names and any absolute path without checking that the device exists.
bool IsSerialPortName(const std::string& portName) { return portName.starts_with("tty") || portName.starts_with("/"); }
