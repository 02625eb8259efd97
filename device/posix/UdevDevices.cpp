/*
 * Enumerates udev devices of one subsystem and hands each one to visit. Each device is
 * unreferenced right after its call, and the context and enumeration are released at the end.
 */
#include "device/posix/UdevDevices.h"

#include <libudev.h>

void ForEachUdevDevice(const char* subsystem, const std::function<void(udev_device*)>& visit) {
    udev* context = udev_new();
    // Without a udev context, visit is never called.
    if (!context) return;
    udev_enumerate* enumerate = udev_enumerate_new(context);
    udev_enumerate_add_match_subsystem(enumerate, subsystem);
    udev_enumerate_scan_devices(enumerate);
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate)) {
        udev_device* device = udev_device_new_from_syspath(context, udev_list_entry_get_name(entry));
        if (!device) continue;
        visit(device);
        udev_device_unref(device);
    }
    udev_enumerate_unref(enumerate);
    udev_unref(context);
}
