// The HID transport on hidapi's hidraw backend.
#include <QtGlobal>
#include <hidapi/hidapi.h>
#include <mutex>

#include "device/HidTransport.h"
#include "device/posix/HidrawReportLengths.h"
#include "device/posix/NodeLock.h"

namespace {

// Owns one hidapi handle and closes it when destroyed; the report lengths are read from sysfs
// once, when the node is opened.
class HidapiDevice : public HidDevice {
public:
    HidapiDevice(hid_device* handle, HidReportLengths lengths) : handle_(handle), lengths_(lengths) {}
    ~HidapiDevice() override { hid_close(handle_); }

    // hidapi's results pass through unchanged: -1 on error, and for reads 0 when nothing arrived
    // within the timeout.
    int WriteReport(const unsigned char* data, std::size_t length) override { return hid_write(handle_, data, length); }
    int ReadReport(unsigned char* data, std::size_t length, int milliseconds) override {
        return hid_read_timeout(handle_, data, length, milliseconds);
    }
    // From the report descriptor in sysfs: this hidapi cannot hand it out.
    std::size_t OutputReportLength() const override { return lengths_.output; }
    std::size_t InputReportLength() const override { return lengths_.input; }

private:
    hid_device* handle_;
    HidReportLengths lengths_;
};

// Keeps the node lock held for exactly as long as this object lives, and offers nothing else.
class HidapiNodeLock : public HidDeviceLock {
public:
    explicit HidapiNodeLock(std::unique_ptr<NodeLock> lock) : lock_(std::move(lock)) {}

private:
    std::unique_ptr<NodeLock> lock_;
};

class HidapiTransport : public HidTransport {
public:
    // Pairs with the one hid_init in SystemHidTransport, whose single shared instance is the only
    // one made.
    ~HidapiTransport() override { hid_exit(); }

    // hid_enumerate(0, 0) lists every HID device whatever its vendor or product. Entries without a
    // path are skipped, because Open needs one. The list is freed before returning.
    std::vector<HidDeviceInfo> Enumerate() override {
        std::vector<HidDeviceInfo> devices;
        hid_device_info* list = hid_enumerate(0, 0);
        for (const hid_device_info* info = list; info; info = info->next)
            if (info->path) devices.push_back({info->path, info->vendor_id, info->product_id});
        hid_free_enumeration(list);
        return devices;
    }

    // The hidraw node itself is locked: hidapi opens it with a descriptor of its own.
    std::unique_ptr<HidDeviceLock> Lock(const std::string& path) override {
        std::unique_ptr<NodeLock> lock = NodeLock::Take(path);
        if (!lock) return nullptr;
        return std::make_unique<HidapiNodeLock>(std::move(lock));
    }

    // Returns nullptr when hidapi cannot open the node. The lengths are looked up by path, so each
    // open reads sysfs again.
    std::unique_ptr<HidDevice> Open(const std::string& path) override {
        hid_device* handle = hid_open_path(path.c_str());
        if (!handle) return nullptr;
        return std::make_unique<HidapiDevice>(handle, ReportLengthsOfNode(path));
    }
};

}  // namespace

// After a failed hid_init every call returns nullptr, and call_once means the init is never
// retried.
std::shared_ptr<HidTransport> SystemHidTransport() {
    // hid_init is not thread-safe; one transport for the process, made once.
    static std::once_flag once;
    static std::shared_ptr<HidTransport> transport;
    std::call_once(once, [] {
        if (hid_init() == 0)
            transport = std::make_shared<HidapiTransport>();
        else
            qWarning("HID programmers cannot be used: hid_init failed");
    });
    return transport;
}
