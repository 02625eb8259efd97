#pragma once
#include <QObject>
#include <functional>

class QSocketNotifier;
struct udev;
struct udev_monitor;

// "Some HID device has gone": udev remove events of the hidraw subsystem, read on the
// user-interface thread through a socket notifier. Without udev it reports nothing.
class HidRemovalWatch : public QObject {
public:
    explicit HidRemovalWatch(std::function<void()> onRemoved, QObject* parent = nullptr);
    ~HidRemovalWatch() override;
    bool Watching() const { return notifier_ != nullptr; }

private:
    void Drain();

    std::function<void()> onRemoved_;
    udev* context_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
};
