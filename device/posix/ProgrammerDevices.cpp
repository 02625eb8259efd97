/*
 * Lists the nodes of programmer devices. It walks udev's tty and hidraw devices and keeps those
 * that sit under a USB device whose idVendor the protocol accepts.
 */
#include "device/ProgrammerDevices.h"

#include <libudev.h>

#include "device/posix/UdevDevices.h"
#include "protocol/ProgrammerUsb.h"

namespace {

bool IsProgrammerNode(udev_device* device, const char* subsystem) {
    udev_device* usb = udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device");
    if (!usb) return false;
    const char* vendor = udev_device_get_sysattr_value(usb, "idVendor");
    if (!vendor || !IsProgrammerUsbVendor(vendor)) return false;
    if (std::string(subsystem) == "hidraw") return true;
    const char* name = udev_device_get_sysname(device);
    // Among tty devices only ttyACM ones count, so a ttyUSB0 under the same vendor is left out.
    return name && std::string(name).starts_with("ttyACM");
}

}  // namespace

std::vector<std::string> ProgrammerDeviceNodes() {
    std::vector<std::string> nodes;
    for (const char* subsystem : {"tty", "hidraw"}) {
        ForEachUdevDevice(subsystem, [&](udev_device* device) {
            const char* node = udev_device_get_devnode(device);
            if (node && IsProgrammerNode(device, subsystem)) nodes.push_back(node);
        });
    }
    return nodes;
}
