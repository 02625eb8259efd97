/*
 * Enumerates udev's tty and hidraw devices and keeps the nodes whose USB device ancestor has a
 * programmer vendor ID. A tty node must also be named ttyACM*. Every tty node comes before every
 * hidraw node. Each udev object is unreferenced once its data is copied out.
 */
#include "device/ProgrammerDevices.h"

#include <libudev.h>

#include "protocol/ProgrammerUsb.h"

namespace {

bool IsProgrammerNode(udev_device* device, const char* subsystem) {
    // A node with no USB device ancestor, for example a virtual tty, is not a programmer.
    udev_device* usb = udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device");
    if (!usb) return false;
    const char* vendor = udev_device_get_sysattr_value(usb, "idVendor");
    if (!vendor || !IsProgrammerUsbVendor(vendor)) return false;
    // Any hidraw node under a matching vendor counts; tty nodes are also filtered by name.
    if (std::string(subsystem) == "hidraw") return true;
    const char* name = udev_device_get_sysname(device);
    return name && std::string(name).starts_with("ttyACM");
}

}  // namespace

std::vector<std::string> ProgrammerDeviceNodes() {
    std::vector<std::string> nodes;
    udev* context = udev_new();
    // Without a udev context the list is empty, as if no programmer were attached.
    if (!context) return nodes;
    for (const char* subsystem : {"tty", "hidraw"}) {
        udev_enumerate* enumerate = udev_enumerate_new(context);
        udev_enumerate_add_match_subsystem(enumerate, subsystem);
        udev_enumerate_scan_devices(enumerate);
        udev_list_entry* entry = nullptr;
        udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate)) {
            udev_device* device = udev_device_new_from_syspath(context, udev_list_entry_get_name(entry));
            if (!device) continue;
            const char* node = udev_device_get_devnode(device);
            // The node path is copied before the device is unreferenced, because the returned
            // string belongs to it.
            if (node && IsProgrammerNode(device, subsystem)) nodes.push_back(node);
            udev_device_unref(device);
        }
        udev_enumerate_unref(enumerate);
    }
    udev_unref(context);
    return nodes;
}
