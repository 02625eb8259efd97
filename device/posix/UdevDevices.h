#pragma once
#include <functional>

struct udev_device;

// Calls `visit` for every device of `subsystem` the system has now (none without udev); the
// device is valid only during the call.
void ForEachUdevDevice(const char* subsystem, const std::function<void(udev_device*)>& visit);
