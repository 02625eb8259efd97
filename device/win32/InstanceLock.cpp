#include "device/InstanceLock.h"

#include "device/win32/Win32Text.h"

namespace {

// The named mutex "Quenlark" of the user's session: the system releases it when its holder ends,
// however it ends, and a second instance finds it already there.
class MutexInstanceLock : public InstanceLock {
public:
    MutexInstanceLock() {
        handle_ = CreateMutexW(nullptr, FALSE, L"Quenlark");
        error_ = GetLastError();
        if (handle_ && error_ == ERROR_ALREADY_EXISTS) {
            CloseHandle(handle_);
            handle_ = nullptr;
        } else if (handle_) {
            error_ = 0;
        }
    }
    ~MutexInstanceLock() override {
        if (handle_) CloseHandle(handle_);
    }
    MutexInstanceLock(const MutexInstanceLock&) = delete;
    MutexInstanceLock& operator=(const MutexInstanceLock&) = delete;

    bool Taken() const override { return handle_ != nullptr; }
    bool HeldByAnotherInstance() const override { return error_ == ERROR_ALREADY_EXISTS || error_ == ERROR_ACCESS_DENIED; }
    std::string Reason() const override { return SystemMessage(error_); }

private:
    HANDLE handle_ = nullptr;
    DWORD error_ = 0;
};

}  // namespace

// The folder and the file name are the Linux lock's; Windows has the one mutex name.
std::unique_ptr<InstanceLock> TakeInstanceLock(const std::string&, const std::string&) {
    return std::make_unique<MutexInstanceLock>();
}

std::string LockFolderFor(const std::string& runtimeFolder, const std::string& temporaryFolder) {
    return runtimeFolder.empty() ? temporaryFolder : runtimeFolder;
}
