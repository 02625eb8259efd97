#pragma once
#include <QObject>
#include <functional>
#include <memory>

// "Some HID device has gone", told on the user-interface thread. On Linux: udev remove events of
// the hidraw subsystem, read through a socket notifier; without udev it reports nothing. On
// Windows: the system's removal notices for the HID interface class (WM_DEVICECHANGE). Notices
// that arrive together are told once.
class HidRemovalWatch : public QObject {
public:
    explicit HidRemovalWatch(std::function<void()> onRemoved, QObject* parent = nullptr);
    ~HidRemovalWatch() override;
    bool Watching() const;

private:
    struct Monitor;  // the platform's
    std::unique_ptr<Monitor> monitor_;
};
