// The HID transport on Windows: SetupAPI lists the HID interfaces, and each device is a file
// opened for overlapped reads and writes, driven from the channel's one worker thread.
#include <windows.h>
// After windows.h, which it builds on.
#include <setupapi.h>

#include <QtGlobal>
#include <algorithm>
#include <cstring>
#include <mutex>

#include "device/HidTransport.h"
#include "device/win32/HidCapsLengths.h"
#include "device/win32/HidPaths.h"
#include "device/win32/HidSystem.h"

namespace {

// A write the device has not taken by then is given up: the channel releases the device. A
// healthy programmer takes a report within a few USB frames.
constexpr DWORD kWriteTimeoutMs = 1000;

class Win32HidDevice : public HidDevice {
public:
    Win32HidDevice(HANDLE file, HidReportLengths lengths)
        : file_(file), lengths_(lengths), readBuffer_(lengths.input), report_(lengths.output) {
        readEvent_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        writeEvent_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }
    ~Win32HidDevice() override {
        // The system writes into the buffer until the read has ended, cancelled or not.
        if (readPending_) {
            CancelIoEx(file_, &readOverlapped_);
            DWORD ignored = 0;
            GetOverlappedResult(file_, &readOverlapped_, &ignored, TRUE);
        }
        CloseHandle(file_);
        if (readEvent_) CloseHandle(readEvent_);
        if (writeEvent_) CloseHandle(writeEvent_);
    }

    // Windows takes a report of exactly the output length: shorter ones are padded with zeros.
    int WriteReport(const unsigned char* data, std::size_t length) override {
        if (!writeEvent_) return -1;
        std::fill(report_.begin(), report_.end(), 0);
        std::memcpy(report_.data(), data, std::min(length, report_.size()));
        OVERLAPPED overlapped{};
        overlapped.hEvent = writeEvent_;
        ResetEvent(writeEvent_);
        DWORD written = 0;
        if (WriteFile(file_, report_.data(), DWORD(report_.size()), &written, &overlapped)) return int(written);
        if (GetLastError() != ERROR_IO_PENDING) return -1;
        if (WaitForSingleObject(writeEvent_, kWriteTimeoutMs) != WAIT_OBJECT_0) {
            CancelIoEx(file_, &overlapped);
            GetOverlappedResult(file_, &overlapped, &written, TRUE);
            return -1;
        }
        if (!GetOverlappedResult(file_, &overlapped, &written, FALSE)) return -1;
        return int(written);
    }

    // A read that has not completed within the wait stays issued and is waited for again at the
    // next call: a report that arrives between two calls is not lost to a cancelled read.
    int ReadReport(unsigned char* data, std::size_t length, int milliseconds) override {
        if (!readEvent_) return -1;
        DWORD got = 0;
        if (!readPending_) {
            readOverlapped_ = {};
            readOverlapped_.hEvent = readEvent_;
            ResetEvent(readEvent_);
            if (ReadFile(file_, readBuffer_.data(), DWORD(readBuffer_.size()), &got, &readOverlapped_))
                return Deliver(data, length, got);
            if (GetLastError() != ERROR_IO_PENDING) return -1;
            readPending_ = true;
        }
        const DWORD waited = WaitForSingleObject(readEvent_, DWORD(std::max(milliseconds, 0)));
        if (waited == WAIT_TIMEOUT) return 0;
        if (waited != WAIT_OBJECT_0) return -1;
        readPending_ = false;
        if (!GetOverlappedResult(file_, &readOverlapped_, &got, FALSE)) return -1;
        return Deliver(data, length, got);
    }

    std::size_t OutputReportLength() const override { return lengths_.output; }
    std::size_t InputReportLength() const override { return lengths_.input; }

private:
    int Deliver(unsigned char* data, std::size_t length, DWORD got) const {
        const std::size_t count = std::min<std::size_t>({length, got, readBuffer_.size()});
        std::memcpy(data, readBuffer_.data(), count);
        return int(count);
    }

    HANDLE file_;
    HidReportLengths lengths_;
    HANDLE readEvent_ = nullptr;
    HANDLE writeEvent_ = nullptr;
    OVERLAPPED readOverlapped_{};
    bool readPending_ = false;
    std::vector<unsigned char> readBuffer_;  // at least the input report length, as Windows asks
    std::vector<unsigned char> report_;
};

// A named mutex of this session: it exists while a holder keeps its handle, and the system closes
// the handles of a process that ends, however it ends.
class MutexLock : public HidDeviceLock {
public:
    explicit MutexLock(HANDLE mutex) : mutex_(mutex) {}
    ~MutexLock() override { CloseHandle(mutex_); }

private:
    HANDLE mutex_;
};

// The vendor and product the device itself gives; the ids in its path when it will not be asked.
HidDeviceInfo Describe(const std::string& path) {
    HidDeviceInfo info{path, 0, 0};
    // No access asked: a query only, allowed also for devices the system holds (keyboards, mice).
    HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        HIDD_ATTRIBUTES attributes{};
        attributes.Size = sizeof attributes;
        const bool answered = HidD_GetAttributes(file, &attributes);
        CloseHandle(file);
        if (answered) {
            info.vendorId = attributes.VendorID;
            info.productId = attributes.ProductID;
            return info;
        }
    }
    if (const std::optional<HidPathIds> ids = IdsFromHidPath(path)) {
        info.vendorId = ids->vendorId;
        info.productId = ids->productId;
    }
    return info;
}

class Win32HidTransport : public HidTransport {
public:
    Win32HidTransport() { HidD_GetHidGuid(&hidClass_); }

    std::vector<HidDeviceInfo> Enumerate() override {
        std::vector<HidDeviceInfo> devices;
        HDEVINFO set = SetupDiGetClassDevsA(&hidClass_, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
        if (set == INVALID_HANDLE_VALUE) return devices;
        for (DWORD member = 0;; ++member) {
            SP_DEVICE_INTERFACE_DATA entry{};
            entry.cbSize = sizeof entry;
            if (!SetupDiEnumDeviceInterfaces(set, nullptr, &hidClass_, member, &entry)) break;
            DWORD required = 0;
            SetupDiGetDeviceInterfaceDetailA(set, &entry, nullptr, 0, &required, nullptr);
            if (required < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A)) continue;
            // Operator new's alignment suits the record.
            std::vector<unsigned char> buffer(required);
            auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(buffer.data());
            detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
            if (!SetupDiGetDeviceInterfaceDetailA(set, &entry, detail, required, nullptr, nullptr)) continue;
            devices.push_back(Describe(detail->DevicePath));
        }
        SetupDiDestroyDeviceInfoList(set);
        return devices;
    }

    std::unique_ptr<HidDeviceLock> Lock(const std::string& path) override {
        HANDLE mutex = CreateMutexA(nullptr, FALSE, HidLockName(path).c_str());
        if (!mutex) return nullptr;
        if (GetLastError() == ERROR_ALREADY_EXISTS) {
            CloseHandle(mutex);
            return nullptr;
        }
        return std::make_unique<MutexLock>(mutex);
    }

    std::unique_ptr<HidDevice> Open(const std::string& path) override {
        HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_OVERLAPPED | FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return nullptr;
        HIDP_CAPS caps{};  // no lengths: the fallback's
        PHIDP_PREPARSED_DATA preparsed = nullptr;
        if (HidD_GetPreparsedData(file, &preparsed)) {
            if (HidP_GetCaps(preparsed, &caps) != HIDP_STATUS_SUCCESS) caps = {};
            HidD_FreePreparsedData(preparsed);
        }
        return std::make_unique<Win32HidDevice>(file, ReportLengthsFromCaps(caps));
    }

private:
    GUID hidClass_{};
};

}  // namespace

std::shared_ptr<HidTransport> SystemHidTransport() {
    static std::once_flag once;
    static std::shared_ptr<HidTransport> transport;
    std::call_once(once, [] { transport = std::make_shared<Win32HidTransport>(); });
    return transport;
}
