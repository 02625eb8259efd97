#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// One HID device as the system lists it.
struct HidDeviceInfo {
    std::string path;  // as the system gives it; the key to open the device by
    unsigned short vendorId = 0;
    unsigned short productId = 0;
};

// An open HID device. Used by one thread at a time; closed when destroyed.
class HidDevice {
public:
    virtual ~HidDevice() = default;
    // Writes one output report (report number first). Bytes written, or -1 on failure.
    virtual int WriteReport(const unsigned char* data, std::size_t length) = 0;
    // Waits up to `milliseconds` for one input report. Bytes read (0: none came), or -1 on failure.
    virtual int ReadReport(unsigned char* data, std::size_t length, int milliseconds) = 0;
    // Report lengths with the report number byte.
    virtual std::size_t OutputReportLength() const = 0;
    virtual std::size_t InputReportLength() const = 0;
};

// Held while this process drives a device. A second lock of the same device, from another
// process or from another holder here, is refused until this one is destroyed, so the window and
// a command line (or two command lines) never interleave their frames on one programmer.
class HidDeviceLock {
public:
    virtual ~HidDeviceLock() = default;
};

// The few calls the HID channel and the scan make of the system's HID layer, so tests can put a
// fake device behind them.
class HidTransport {
public:
    virtual ~HidTransport() = default;
    virtual std::vector<HidDeviceInfo> Enumerate() = 0;
    // nullptr when another holds the device, or it cannot be reached at all.
    virtual std::unique_ptr<HidDeviceLock> Lock(const std::string& path) = 0;
    // nullptr when the device cannot be opened. Opening does not lock: the caller holds the lock.
    virtual std::unique_ptr<HidDevice> Open(const std::string& path) = 0;
};

// The system's HID layer (hidapi on hidraw); nullptr when it cannot be initialised.
std::shared_ptr<HidTransport> SystemHidTransport();

// The report length when the device's own cannot be read: 64 bytes and the report number.
inline constexpr std::size_t kFallbackReportLength = 65;
