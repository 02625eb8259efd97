#include "device/HidRemovalWatch.h"

#include <QSocketNotifier>
#include <QtGlobal>
#include <cstring>
#include <libudev.h>

HidRemovalWatch::HidRemovalWatch(std::function<void()> onRemoved, QObject* parent)
    : QObject(parent), onRemoved_(std::move(onRemoved)) {
    context_ = udev_new();
    if (context_) monitor_ = udev_monitor_new_from_netlink(context_, "udev");
    if (!monitor_ || udev_monitor_filter_add_match_subsystem_devtype(monitor_, "hidraw", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor_) < 0) {
        // No udev daemon or no netlink here: HID removals go unnoticed until the next exchange fails.
        qWarning("HID removals cannot be watched: no udev monitor");
        return;
    }
    notifier_ = new QSocketNotifier(udev_monitor_get_fd(monitor_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { Drain(); });
}

HidRemovalWatch::~HidRemovalWatch() {
    delete notifier_;
    if (monitor_) udev_monitor_unref(monitor_);
    if (context_) udev_unref(context_);
}

void HidRemovalWatch::Drain() {
    bool removed = false;
    // The monitor socket is non-blocking: every queued event is read, then the handler runs once
    // for the lot, as one removal notice covers every device that went with it.
    while (udev_device* device = udev_monitor_receive_device(monitor_)) {
        const char* action = udev_device_get_action(device);
        if (action && std::strcmp(action, "remove") == 0) removed = true;
        udev_device_unref(device);
    }
    if (removed && onRemoved_) onRemoved_();
}
