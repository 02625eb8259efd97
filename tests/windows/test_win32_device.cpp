// The Windows device layer's own pieces, run as a Windows program (under wine here). Wine gives no
// HID device: the channel and the scan are tested with the fake transport like on Linux, and this
// covers what lies between them and the system.
#include <gtest/gtest.h>

#include <windows.h>
// After windows.h, which it builds on.
#include <dbt.h>

#include <QCoreApplication>
#include <QTest>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <vector>

#include "device/DriverSystem.h"
#include "device/HidRemovalWatch.h"
#include "device/HidTransport.h"
#include "device/ProgramFolder.h"
#include "device/VersionCopy.h"
#include "device/win32/HidCapsLengths.h"
#include "device/win32/HidPaths.h"
#include "device/win32/HidRemovalNotice.h"
#include "device/win32/HidSystem.h"
#include "device/win32/RegistryText.h"

namespace {

const std::string kProgrammerPath = "\\\\?\\hid#vid_0483&pid_5750#7&1a2b3c4d&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}";

TEST(Win32HidPaths, IdsComeFromThePathInEitherCase) {
    struct Case {
        std::string path;
        std::optional<HidPathIds> ids;
    };
    const Case cases[] = {
        {kProgrammerPath, HidPathIds{0x0483, 0x5750}},
        {"\\\\?\\HID#VID_051D&PID_0002#6&abc&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}", HidPathIds{0x051D, 0x0002}},
        {"\\\\?\\hid#vid_0483#x", HidPathIds{0x0483, 0}},         // no product named
        {"\\\\?\\hid#vid_04g3&pid_5750#x", std::nullopt},          // not four hexadecimal digits
        {"\\\\?\\hid#vid_048", std::nullopt},                      // cut off
        {"\\\\?\\hid#{00001124-0000-1000-8000-00805f9b34fb}_vid&0002046d_pid&b33e#x", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(IdsFromHidPath(c.path), c.ids) << c.path;
}

TEST(Win32HidPaths, OneDeviceOneLockNameWhateverTheCase) {
    std::string upper = kProgrammerPath;
    for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    const std::string name = HidLockName(kProgrammerPath);
    EXPECT_EQ(HidLockName(upper), name);
    EXPECT_NE(HidLockName("\\\\?\\hid#vid_0483&pid_5750#7&1a2b3c4d&0&0001#{4d1e55b2-f16f-11cf-88cb-001111000030}"), name);
    // The session's namespace, then no further backslash, and short enough for any path.
    EXPECT_EQ(name.rfind("Local\\", 0), 0u) << name;
    EXPECT_EQ(name.find('\\', 6), std::string::npos) << name;
    EXPECT_LT(HidLockName(std::string(2000, 'x')).size(), std::size_t(MAX_PATH));
}

// HidP_GetCaps' lengths count the report number byte as the channel's do; a direction the
// device has no report for reads and writes the common 64-byte report.
TEST(Win32HidCaps, ReportLengthsFromTheCapabilities) {
    struct Case {
        USHORT input, output;
        std::size_t channelInput, channelOutput;
    };
    const Case cases[] = {
        {9, 65, 9, 65},
        {65, 33, 65, 33},
        {0, 65, kFallbackReportLength, 65},
        {65, 0, 65, kFallbackReportLength},
        {0, 0, kFallbackReportLength, kFallbackReportLength},
    };
    for (const Case& c : cases) {
        HIDP_CAPS caps{};
        caps.InputReportByteLength = c.input;
        caps.OutputReportByteLength = c.output;
        const HidReportLengths lengths = ReportLengthsFromCaps(caps);
        EXPECT_EQ(lengths.input, c.channelInput) << c.input << "/" << c.output;
        EXPECT_EQ(lengths.output, c.channelOutput) << c.input << "/" << c.output;
    }
}

GUID HidClass() {
    GUID hid;
    HidD_GetHidGuid(&hid);
    return hid;
}

DEV_BROADCAST_DEVICEINTERFACE_W InterfaceRecord(const GUID& deviceClass) {
    DEV_BROADCAST_DEVICEINTERFACE_W record{};
    record.dbcc_size = sizeof record;
    record.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    record.dbcc_classguid = deviceClass;
    return record;
}

TEST(Win32HidRemoval, OnlyARemovedHidInterfaceCounts) {
    const GUID hid = HidClass();
    const GUID other = {0x86e0d1e0, 0x8089, 0x11d0, {0x9c, 0xe4, 0x08, 0x00, 0x3e, 0x30, 0x1f, 0x73}};  // ports
    DEV_BROADCAST_DEVICEINTERFACE_W hidRecord = InterfaceRecord(hid);
    DEV_BROADCAST_DEVICEINTERFACE_W otherRecord = InterfaceRecord(other);
    DEV_BROADCAST_DEVICEINTERFACE_W shortRecord = InterfaceRecord(hid);
    shortRecord.dbcc_size = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_classguid);
    DEV_BROADCAST_PORT_W port{};
    port.dbcp_size = sizeof port;
    port.dbcp_devicetype = DBT_DEVTYP_PORT;
    auto header = [](const void* record) { return static_cast<const DEV_BROADCAST_HDR*>(record); };
    EXPECT_TRUE(IsHidInterfaceRemoval(DBT_DEVICEREMOVECOMPLETE, header(&hidRecord), hid));
    EXPECT_FALSE(IsHidInterfaceRemoval(DBT_DEVICEARRIVAL, header(&hidRecord), hid));
    EXPECT_FALSE(IsHidInterfaceRemoval(DBT_DEVICEQUERYREMOVE, header(&hidRecord), hid));
    EXPECT_FALSE(IsHidInterfaceRemoval(DBT_DEVICEREMOVECOMPLETE, header(&otherRecord), hid));
    EXPECT_FALSE(IsHidInterfaceRemoval(DBT_DEVICEREMOVECOMPLETE, header(&shortRecord), hid));
    EXPECT_FALSE(IsHidInterfaceRemoval(DBT_DEVICEREMOVECOMPLETE, header(&port), hid));
    EXPECT_FALSE(IsHidInterfaceRemoval(DBT_DEVICEREMOVECOMPLETE, nullptr, hid));
    EXPECT_FALSE(IsHidInterfaceRemoval(DBT_DEVNODES_CHANGED, nullptr, hid));
}

// The notices as the system sends them to the watch's window: a removal reaches the handler once,
// later, from the event loop; others do not reach it.
TEST(Win32HidRemoval, TheWatchTellsRemovalsOnceFromTheEventLoop) {
    int told = 0;
    HidRemovalWatch watch([&told] { ++told; });
    EXPECT_TRUE(watch.Watching()) << "registered for the HID class's notices";
    HWND window = FindWindowExW(HWND_MESSAGE, nullptr, kHidRemovalWindowClass, nullptr);
    ASSERT_NE(window, nullptr);
    DEV_BROADCAST_DEVICEINTERFACE_W removed = InterfaceRecord(HidClass());
    DEV_BROADCAST_DEVICEINTERFACE_W otherClass = InterfaceRecord({0x53f56307, 0xb6bf, 0x11d0, {0x94, 0xf2, 0x00, 0xa0, 0xc9, 0x1e, 0xfb, 0x8b}});
    auto send = [window](WPARAM event, void* record) {
        return SendMessageW(window, WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(record));
    };
    EXPECT_EQ(send(DBT_DEVICEARRIVAL, &removed), TRUE);
    send(DBT_DEVICEREMOVECOMPLETE, &otherClass);
    send(DBT_DEVNODES_CHANGED, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(told, 0);
    // Two interfaces of one device gone: one notice, and not inside the system's call.
    send(DBT_DEVICEREMOVECOMPLETE, &removed);
    send(DBT_DEVICEREMOVECOMPLETE, &removed);
    EXPECT_EQ(told, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(told, 1);
    // A later removal is told again.
    send(DBT_DEVICEREMOVECOMPLETE, &removed);
    QCoreApplication::processEvents();
    EXPECT_EQ(told, 2);
}

TEST(Win32HidRemoval, TheWatchsWindowGoesWithIt) {
    { HidRemovalWatch watch([] {}); }
    EXPECT_EQ(FindWindowExW(HWND_MESSAGE, nullptr, kHidRemovalWindowClass, nullptr), nullptr);
}

// One holder of a device at a time, across spellings of its path; released with the lock.
TEST(Win32HidTransport, ADeviceIsLockedByOneHolderAtATime) {
    const std::shared_ptr<HidTransport> transport = SystemHidTransport();
    ASSERT_TRUE(transport);
    std::string upper = kProgrammerPath;
    for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    std::unique_ptr<HidDeviceLock> first = transport->Lock(kProgrammerPath);
    ASSERT_TRUE(first);
    EXPECT_FALSE(transport->Lock(kProgrammerPath));
    EXPECT_FALSE(transport->Lock(upper));
    std::unique_ptr<HidDeviceLock> other = transport->Lock(kProgrammerPath + "x");
    EXPECT_TRUE(other);
    first.reset();
    EXPECT_TRUE(transport->Lock(upper));
    // A device that is not there does not open.
    EXPECT_FALSE(transport->Open(kProgrammerPath));
    EXPECT_FALSE(transport->Open(""));
}

TEST(Win32Registry, TheCopyIsAStringWithItsNul) {
    struct Case {
        DWORD type;
        std::vector<unsigned char> bytes;
        std::string text;
    };
    const Case cases[] = {
        {REG_SZ, {'v', 'e', 'r', '7', 0}, "ver7"},
        {REG_SZ, {'v', 'e', 'r', '7'}, ""},          // held without its NUL
        {REG_SZ, {0}, ""},
        {REG_SZ, {}, ""},
        {REG_SZ, {'a', 0, 'b', 0}, "a"},               // up to the first NUL
        {REG_SZ, {0xB9, 0xF6, '7', 0}, "\xB9\xF6" "7"},  // bytes as they are
        {REG_EXPAND_SZ, {'v', 'e', 'r', '7', 0}, ""},
        {REG_BINARY, {'v', 'e', 'r', '7', 0}, ""},
        {REG_DWORD, {7, 0, 0, 0}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextOfRegistryValue(c.type, c.bytes.data(), DWORD(c.bytes.size())), c.text)
            << c.type << " " << std::string(c.bytes.begin(), c.bytes.end());
}

// The copy in HKEY_CURRENT_USER\SOFTWARE\Quenlark; the user's own value is put back afterwards.
class Win32VersionCopy : public ::testing::Test {
protected:
    Win32VersionCopy() {
        if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key_) == ERROR_SUCCESS) {
            saved_.resize(4096);
            DWORD size = DWORD(saved_.size());
            had_ = RegQueryValueExA(key_, "Ver", nullptr, &savedType_, saved_.data(), &size) == ERROR_SUCCESS;
            saved_.resize(size);
            RegCloseKey(key_);
        }
        RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key_, nullptr);
    }
    ~Win32VersionCopy() override {
        if (had_) RegSetValueExA(key_, "Ver", 0, savedType_, saved_.data(), DWORD(saved_.size()));
        else RegDeleteValueA(key_, "Ver");
        RegCloseKey(key_);
    }
    void Set(DWORD type, const void* data, DWORD size) {
        ASSERT_EQ(RegSetValueExA(key_, "Ver", 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    }

    static constexpr const char* kKey = "SOFTWARE\\Quenlark";
    HKEY key_ = nullptr;

private:
    bool had_ = false;
    DWORD savedType_ = 0;
    std::vector<unsigned char> saved_;
};

TEST_F(Win32VersionCopy, WrittenWithItsNulAndReadBack) {
    RegDeleteValueA(key_, "Ver");
    EXPECT_EQ(ReadVersionCopy(""), "");
    ASSERT_TRUE(WriteVersionCopy("", "ver7"));
    unsigned char data[16] = {};
    DWORD type = 0;
    DWORD size = sizeof data;
    ASSERT_EQ(RegQueryValueExA(key_, "Ver", nullptr, &type, data, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_SZ));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), std::string("ver7", 5));
    EXPECT_EQ(ReadVersionCopy(""), "ver7");
}

TEST_F(Win32VersionCopy, AnotherTypeOrAnOverlongValueReadsEmpty) {
    const DWORD number = 7;
    Set(REG_DWORD, &number, sizeof number);
    EXPECT_EQ(ReadVersionCopy(""), "");
    const std::string longText(1100, 'v');
    Set(REG_SZ, longText.c_str(), DWORD(longText.size() + 1));
    EXPECT_EQ(ReadVersionCopy(""), "");
    const std::string fits(1023, 'v');
    Set(REG_SZ, fits.c_str(), DWORD(fits.size() + 1));
    EXPECT_EQ(ReadVersionCopy(""), fits);
}

TEST(Win32DriverSystem, TheInstallerIsLookedForBesideTheProgram) {
    EXPECT_TRUE(DriverShipsAsInstaller());
    EXPECT_TRUE(WindowsIs64Bit());  // this is a 64-bit program: only 64-bit Windows runs it
    std::string fullPath;
    EXPECT_EQ(OpenBesideProgram("Virtual_comport_driver\\NoSuchFolder\\dpinst_amd64.exe", fullPath), LaunchEnd::Missing);
    std::string folder = ExeFolder();
    for (char& c : folder)
        if (c == '/') c = '\\';
    EXPECT_EQ(fullPath, folder + "\\Virtual_comport_driver\\NoSuchFolder\\dpinst_amd64.exe");
}

}  // namespace
