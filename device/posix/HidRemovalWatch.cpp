#include "device/HidRemovalWatch.h"

#include <QSocketNotifier>
#include <QtGlobal>
#include <cstring>
#include <libudev.h>

struct HidRemovalWatch::Monitor {
    ~Monitor() {
        delete notifier;
        if (monitor) udev_monitor_unref(monitor);
        if (context) udev_unref(context);
    }
    void Drain();

    std::function<void()> onRemoved;
    udev* context = nullptr;
    udev_monitor* monitor = nullptr;
    QSocketNotifier* notifier = nullptr;
};

HidRemovalWatch::HidRemovalWatch(std::function<void()> onRemoved, QObject* parent)
    : QObject(parent), monitor_(std::make_unique<Monitor>()) {
    Monitor& m = *monitor_;
    m.onRemoved = std::move(onRemoved);
    m.context = udev_new();
    if (m.context) m.monitor = udev_monitor_new_from_netlink(m.context, "udev");
    if (!m.monitor || udev_monitor_filter_add_match_subsystem_devtype(m.monitor, "hidraw", nullptr) < 0 ||
        udev_monitor_enable_receiving(m.monitor) < 0) {
        // No udev daemon or no netlink here: HID removals go unnoticed until the next exchange fails.
        qWarning("HID removals cannot be watched: no udev monitor");
        return;
    }
    m.notifier = new QSocketNotifier(udev_monitor_get_fd(m.monitor), QSocketNotifier::Read, this);
    connect(m.notifier, &QSocketNotifier::activated, this, [&m] { m.Drain(); });
}

HidRemovalWatch::~HidRemovalWatch() = default;

bool HidRemovalWatch::Watching() const { return monitor_->notifier != nullptr; }

void HidRemovalWatch::Monitor::Drain() {
    bool removed = false;
    // The monitor socket is non-blocking: every queued event is read, then the handler runs once
    // for the lot, as one removal notice covers every device that went with it.
    while (udev_device* device = udev_monitor_receive_device(monitor)) {
        const char* action = udev_device_get_action(device);
        if (action && std::strcmp(action, "remove") == 0) removed = true;
        udev_device_unref(device);
    }
    if (removed && onRemoved) onRemoved();
}
