// HID programmers are not reached on this build yet: the scan lists none and opens none, so a
// HID programmer plugged into a Windows PC is simply not offered (serial ones are).
#include "device/HidTransport.h"

namespace {

class NoHidTransport : public HidTransport {
public:
    std::vector<HidDeviceInfo> Enumerate() override { return {}; }
    std::unique_ptr<HidDeviceLock> Lock(const std::string&) override { return nullptr; }
    std::unique_ptr<HidDevice> Open(const std::string&) override { return nullptr; }
};

}  // namespace

std::shared_ptr<HidTransport> SystemHidTransport() { return std::make_shared<NoHidTransport>(); }
