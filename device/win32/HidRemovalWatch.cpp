// HID removals on Windows: a message-only window registered for the notices of the HID interface
// class. The system sends WM_DEVICECHANGE straight to the window's procedure (a sent message, not
// one the event loop takes from the queue), so the procedure reads it and the handler runs later
// from the event loop, outside the system's call.
#include "device/HidRemovalWatch.h"

#include <windows.h>
// After windows.h, which it builds on.
#include <dbt.h>

#include <QMetaObject>
#include <QtGlobal>

#include "device/win32/HidRemovalNotice.h"
#include "device/win32/HidSystem.h"

namespace {

bool RegisterWindowClass(WNDPROC procedure) {
    static const bool registered = [procedure] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kHidRemovalWindowClass;
        return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    return registered;
}

}  // namespace

struct HidRemovalWatch::Monitor {
    ~Monitor() {
        if (notification) UnregisterDeviceNotification(notification);
        if (window) DestroyWindow(window);
    }
    void Noticed();
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HidRemovalWatch* owner = nullptr;
    std::function<void()> onRemoved;
    GUID hidClass{};
    HWND window = nullptr;
    HDEVNOTIFY notification = nullptr;
    bool told = false;  // a notice waits in the event loop
};

LRESULT CALLBACK HidRemovalWatch::Monitor::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DEVICECHANGE) {
        auto* monitor = reinterpret_cast<Monitor*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (monitor && IsHidInterfaceRemoval(wParam, reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam), monitor->hidClass))
            monitor->Noticed();
        return TRUE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HidRemovalWatch::HidRemovalWatch(std::function<void()> onRemoved, QObject* parent)
    : QObject(parent), monitor_(std::make_unique<Monitor>()) {
    Monitor& m = *monitor_;
    m.owner = this;
    m.onRemoved = std::move(onRemoved);
    HidD_GetHidGuid(&m.hidClass);
    if (RegisterWindowClass(&Monitor::Procedure))
        m.window = CreateWindowExW(0, kHidRemovalWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!m.window) {
        qWarning("HID removals cannot be watched: no window for the system's notices");
        return;
    }
    SetWindowLongPtrW(m.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&m));
    DEV_BROADCAST_DEVICEINTERFACE_W filter{};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = m.hidClass;
    m.notification = RegisterDeviceNotificationW(m.window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    // Without it HID removals go unnoticed until the next exchange fails, as on Linux without udev.
    if (!m.notification) qWarning("HID removals cannot be watched: the system gives no device notices");
}

HidRemovalWatch::~HidRemovalWatch() = default;

bool HidRemovalWatch::Watching() const { return monitor_->notification != nullptr; }

// One interface gone often comes with others of the same device: the notices that arrive before
// the handler has run are told once, as one removal notice covers every device that went with it.
void HidRemovalWatch::Monitor::Noticed() {
    if (told) return;
    told = true;
    QMetaObject::invokeMethod(
        owner,
        [this] {
            told = false;
            if (onRemoved) onRemoved();
        },
        Qt::QueuedConnection);
}
