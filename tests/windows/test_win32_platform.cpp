// The Win32 platform folder itself, run under wine (tests/windows/run.sh) and on Windows.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <thread>

#include "device/AtomicFile.h"
#include "device/DeviceMap.h"
#include "device/InstanceLock.h"
#include "device/RegularFile.h"
#include "device/SerialTransport.h"
#include "session/FileLayout.h"

namespace {

// Gives the absolute path of a name inside the temporary folder, as the std::string the functions
// under test take.
std::string Path(const QTemporaryDir& dir, const char* name) { return dir.filePath(name).toStdString(); }

// Returns a marker text when the file cannot be opened, so a comparison then fails rather than
// matching empty contents.
std::string Contents(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<unreadable>");
}

// WriteFileAtomically returns nullopt on success and a message on failure, as these assertions
// rely on.
TEST(Win32Files, AReplacementIsWholeAndLeavesNoTemporaryBehind) {
    QTemporaryDir dir;
    const std::string path = Path(dir, "Quenlark.ini");
    ASSERT_EQ(WriteFileAtomically(path, "HDR\r\nver7\r\n"), std::nullopt);
    // The explicit length of 11 keeps the embedded NUL and the bytes after it, which a plain C
    // string would drop.
    ASSERT_EQ(WriteFileAtomically(path, std::string("new\0bytes\r\n", 11)), std::nullopt);
    EXPECT_EQ(Contents(path), std::string("new\0bytes\r\n", 11));
    // Hidden files are listed too, so a leftover temporary marked hidden would still make the list
    // longer than the one name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Quenlark.ini"});
}

// What a plain write refuses is refused, and the old contents stay.
TEST(Win32Files, AReadOnlyFileOrAFolderIsNotReplaced) {
    QTemporaryDir dir;
    const std::string readOnly = Path(dir, "kept.ini");
    ASSERT_EQ(WriteFileAtomically(readOnly, "old"), std::nullopt);
    // Only read bits remain, so a plain write to the file is refused.
    ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(readOnly), QFile::ReadOwner | QFile::ReadUser));
    const std::optional<std::string> refused = WriteFileAtomically(readOnly, "new");
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(Contents(readOnly), "old");
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    // A folder at the path is refused as well, and it is still a folder afterwards.
    EXPECT_TRUE(WriteFileAtomically(Path(dir, "folder"), "new").has_value());
    EXPECT_TRUE(QFileInfo(dir.filePath("folder")).isDir());
}

TEST(Win32Files, OnlyARegularFileOpensAndAPipeNeverStopsTheCaller) {
    QTemporaryDir dir;
    const std::string file = Path(dir, "Quenlark.ports");
    ASSERT_EQ(WriteFileAtomically(file, "USBSER000 COM5\r\n"), std::nullopt);
    {
        // Scoped so the handle is closed before the later steps run.
        RegularFile opened(file, FileAccess::Read);
        ASSERT_TRUE(opened.IsOpen());
        // Asking for 100 bytes, more than the 16 the file holds, returns the whole file.
        EXPECT_EQ(opened.Read(100), "USBSER000 COM5\r\n");
    }
    RegularFile missing(Path(dir, "missing"), FileAccess::Read);
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_TRUE(missing.Absent());
    // A folder exists, so Absent() is false: it tells "nothing there" apart from "something there
    // that is no regular file".
    RegularFile folder(dir.path().toStdString(), FileAccess::Read);
    EXPECT_FALSE(folder.IsOpen());
    EXPECT_FALSE(folder.Absent());
    // The console device opens at once on Windows; it is no file of ours.
    RegularFile console("CONIN$", FileAccess::Read);
    EXPECT_FALSE(console.IsOpen());
    // LOG.txt does not exist yet; Append opens it anyway and the write creates a regular file.
    RegularFile appended(Path(dir, "LOG.txt"), FileAccess::Append);
    ASSERT_TRUE(appended.IsOpen());
    EXPECT_TRUE(appended.Write("line\r\n"));
    EXPECT_TRUE(IsRegularFile(Path(dir, "LOG.txt")));
    EXPECT_TRUE(NothingAt(Path(dir, "nothing")));
    // An empty text means the folder can be written; any problem comes back as a non-empty
    // description.
    EXPECT_EQ(FolderWriteProblem(dir.path().toStdString()), "");
    EXPECT_NE(FolderWriteProblem(Path(dir, "no-such-folder")), "");
}

TEST(Win32Files, TheTailOfALongFile) {
    QTemporaryDir dir;
    const std::string path = Path(dir, "log.txt");
    ASSERT_EQ(WriteFileAtomically(path, "0123456789"), std::nullopt);
    // Of the 10 bytes only the last 4 are returned, and skipped counts the 10 - 4 = 6 bytes before
    // them.
    const std::optional<FileTail> tail = ReadFileTail(path, 4);
    ASSERT_TRUE(tail.has_value());
    EXPECT_EQ(tail->bytes, "6789");
    EXPECT_EQ(tail->skipped, 6u);
}

// The named mutex: a second instance, here another holder in this process, finds it taken until the
// first lets it go.
TEST(Win32InstanceLock, TheSecondInstanceIsToldTheFirstRuns) {
    auto first = TakeInstanceLock("", "Quenlark.lock");
    // Reason() is printed only when the lock could not be taken.
    ASSERT_TRUE(first->Taken()) << first->Reason();
    std::unique_ptr<InstanceLock> second;
    // Another thread, as a mutex is its owning thread's own.
    std::thread([&] { second = TakeInstanceLock("", "Quenlark.lock"); }).join();
    EXPECT_FALSE(second->Taken());
    EXPECT_TRUE(second->HeldByAnotherInstance());
    // Destroying the first holder lets the mutex go, so the next attempt takes it.
    first.reset();
    std::thread([&] { second = TakeInstanceLock("", "Quenlark.lock"); }).join();
    EXPECT_TRUE(second->Taken());
}

TEST(Win32FileLayout, InstalledTheUsersFoldersPortableBesideTheProgram) {
    // The fields are the program folder, the portable flag, the home folder, then the roaming and
    // local application-data folders: settings and ports go under roaming, the log under local,
    // and the seed comes from the program folder.
    const FileLayout installed = ChooseFileLayout(
        {"C:/Program Files/Quenlark", false, "C:/users/dealer", "C:/users/dealer/AppData/Roaming", "C:/users/dealer/AppData/Local"});
    EXPECT_FALSE(installed.portable);
    EXPECT_EQ(installed.settingsFile, "C:/users/dealer/AppData/Roaming/Quenlark/Quenlark.ini");
    EXPECT_EQ(installed.portsFiles, std::vector<std::string>{"C:/users/dealer/AppData/Roaming/Quenlark/Quenlark.ports"});
    EXPECT_EQ(installed.logFolder, "C:/users/dealer/AppData/Local/Quenlark/LOG");
    EXPECT_EQ(installed.settingsSeed, "C:/Program Files/Quenlark/defaults/Quenlark.ini");
    EXPECT_EQ(installed.ruleInstaller, "");
    // Without %APPDATA% and %LOCALAPPDATA%, their places in the profile.
    const FileLayout unset = ChooseFileLayout({"C:/Program Files/Quenlark", false, "C:/users/dealer", "", ""});
    EXPECT_EQ(unset.settingsFile, installed.settingsFile);
    EXPECT_EQ(unset.logFolder, installed.logFolder);
    // A drive's root is no home folder: nothing is kept rather than written into C:/.
    const FileLayout rootHome = ChooseFileLayout({"C:/Program Files/Quenlark", false, "C:/", "", ""});
    EXPECT_EQ(rootHome.settingsFile, "");
    EXPECT_EQ(rootHome.logFolder, "");
    // Portable keeps everything in the program folder, so no home or application-data folder is
    // needed.
    const FileLayout portable = ChooseFileLayout({"D:/Quenlark", true, "", "", ""});
    EXPECT_TRUE(portable.portable);
    EXPECT_EQ(portable.settingsFile, "D:/Quenlark/Quenlark.ini");
    EXPECT_EQ(portable.logFolder, "D:/Quenlark/LOG");
}

TEST(Win32SerialPort, ComPortNamesAndAMissingPort) {
    EXPECT_EQ(SerialDevicePath("COM5"), "\\\\.\\COM5");
    EXPECT_EQ(SerialDevicePath("COM12"), "\\\\.\\COM12");
    EXPECT_EQ(SerialDevicePath("\\\\.\\COM3"), "\\\\.\\COM3");
    for (const char* name : {"COM1", "COM12", "HID1"}) EXPECT_TRUE(IsListablePort(name)) << name;
    // Only upper-case COM and HID names are listed; Linux device names, lower case and the empty
    // name are not.
    for (const char* name : {"ttyACM0", "/dev/pts/4", "com1", ""}) EXPECT_FALSE(IsListablePort(name)) << name;
    const auto port = MakeSerialTransport();
    // No COM97 exists here, so opening fails and the failure is reported as missing.
    EXPECT_FALSE(port->open("COM97", 9600, 8, 2, 0));
    EXPECT_EQ(port->OpenFailure(), "missing");
    EXPECT_FALSE(port->running());
    // With 9 as the third argument instead of 8 the open is refused before the port is used, with
    // its own failure text.
    EXPECT_FALSE(port->open("COM5", 9600, 9, 2, 0));
    EXPECT_EQ(port->OpenFailure(), "line settings not supported");
}

}  // namespace
