/*
 * Tests how file locations are chosen and prepared. ChooseFileLayout turns a LayoutPlaces (program
 * folder, whether a Quenlark.ini sits beside it, home, XDG config and state folders) into a
 * FileLayout, and PrepareFileLayout creates folders, seeds the settings and returns one message
 * per thing it could not keep. The InstalledLayout fixture builds a Surroundings over a layout
 * chosen for a temporary root and a fixed clock, with an empty serial port list, and the tests
 * drive its log, device map and a SettingsStore through it. One test edits HOME and
 * XDG_CONFIG_HOME and puts them back afterwards.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>
#include <pwd.h>
#include <unistd.h>

#include "device/DeviceMap.h"
#include "session/ActivityLog.h"
#include "session/FileLayout.h"
#include "session/SettingsStore.h"
#include "support/TestSupport.h"

namespace {

TEST(FileLayout, PortableBesideItsOwnSettingsFileElseTheXdgFolders) {
    struct Case {
        const char* what;
        LayoutPlaces places;
        FileLayout expected;
    };
    const FileLayout portable{true, "/opt/q/Quenlark.ini", "", {"/opt/q/Quenlark.ports"}, "/opt/q/LOG",
                              "/opt/q/quenlark-install-udev-rules"};
    const FileLayout installed{false,
                               "/c/Quenlark/Quenlark.ini",
                               "/usr/share/quenlark/Quenlark.ini",
                               {"/c/Quenlark/Quenlark.ports", "/etc/quenlark/Quenlark.ports"},
                               "/s/quenlark/LOG",
                               "/usr/libexec/quenlark/quenlark-install-udev-rules"};
    // With the XDG folders unset, the defaults fall under home in .config and .local/state.
    FileLayout defaults = installed;
    defaults.settingsFile = "/home/u/.config/Quenlark/Quenlark.ini";
    defaults.portsFiles.front() = "/home/u/.config/Quenlark/Quenlark.ports";
    defaults.logFolder = "/home/u/.local/state/quenlark/LOG";
    // Without a home folder (HOME unset and none in the password database, or "/"), nothing goes
    // into the root folder: what would have been kept below it is not kept.
    FileLayout homeless = installed;
    homeless.settingsFile = "";
    homeless.portsFiles = {"/etc/quenlark/Quenlark.ports"};
    homeless.logFolder = "";
    FileLayout unpacked = installed;
    unpacked.settingsSeed = "/tmp/root/usr/share/quenlark/Quenlark.ini";
    unpacked.ruleInstaller = "/tmp/root/usr/libexec/quenlark/quenlark-install-udev-rules";
    // Relative paths and any spelling of the root folder, such as //. or /.., count as unset,
    // while a missing home does not matter once both XDG folders are absolute.
    const Case cases[] = {
        {"a folder with its own Quenlark.ini", {"/opt/q", true, "/home/u", "/c", "/s"}, portable},
        {"installed, XDG folders set", {"/usr/bin", false, "/home/u", "/c", "/s"}, installed},
        {"installed, XDG folders unset", {"/usr/bin", false, "/home/u", "", ""}, defaults},
        {"relative XDG folders count as unset", {"/usr/bin", false, "/home/u", "c", "s/x"}, defaults},
        {"unpacked elsewhere", {"/tmp/root/usr/bin", false, "/home/u", "/c", "/s"}, unpacked},
        {"no home folder, XDG folders unset", {"/usr/bin", false, "", "", ""}, homeless},
        {"the root folder as home", {"/usr/bin", false, "/", "", ""}, homeless},
        {"the root folder written otherwise", {"/usr/bin", false, "//.", "", "/.."}, homeless},
        {"a relative home", {"/usr/bin", false, "home/u", "", ""}, homeless},
        {"no home folder, XDG folders set", {"/usr/bin", false, "", "/c", "/s"}, installed},
        {"XDG folders naming the root folder count as unset", {"/usr/bin", false, "/home/u", "/", "//"}, defaults},
        {"a portable copy needs no home folder", {"/opt/q", true, "", "", ""}, portable},
    };
    for (const Case& c : cases) EXPECT_EQ(ChooseFileLayout(c.places), c.expected) << c.what;
}

// An installed program in a temporary root (<root>/usr/bin) with the user's XDG folders beside it.
class InstalledLayout : public ::testing::Test {
protected:
    // The seed's third line is a connection count, which the first test raises from 0 to 1. The
    // port lister is replaced so the device map never depends on the machine's real ports.
    InstalledLayout() {
        QDir().mkpath(Path("usr/bin"));
        QDir().mkpath(Path("usr/share/quenlark"));
        Write("usr/share/quenlark/Quenlark.ini", "HDR\nver7\n0\n");
        around = Surroundings(ChooseFileLayout({Path("usr/bin").toStdString(), false, Path("home").toStdString(),
                                                Path("config").toStdString(), Path("state").toStdString()}),
                              clock.Reading());
        around.SetSerialPortLister([] { return std::vector<DeviceMapEntry>{}; });
    }
    QString Path(const QString& relative) const { return root_.path() + "/" + relative; }
    void Write(const QString& relative, const QByteArray& bytes) const {
        QFile file(Path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray Read(const QString& relative) const {
        QFile file(Path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir root_;
    // The fixed time appears in the log file name as [2017-03-09] and in each log line's
    // [14:05:09] stamp.
    FixedClock clock{{2017, 3, 9, 14, 5, 9}};
    Surroundings around{FileLayout{}};  // the installed program's (the constructor's)
};

TEST_F(InstalledLayout, FirstStartSeedsTheSettingsAndEverythingIsWrittenToTheUsersFolders) {
    // An empty problem list means every folder was made, and the seed is copied because no user
    // settings existed yet.
    EXPECT_TRUE(PrepareFileLayout(around.Layout(), around.Now()).empty());
    EXPECT_EQ(Read("config/Quenlark/Quenlark.ini"), "HDR\nver7\n0\n");

    around.Log().Write("conn", "");
    EXPECT_EQ(around.Log().Folder(), Path("state/quenlark/LOG").toStdString());
    EXPECT_EQ(Read("state/quenlark/LOG/[2017-03-09]_Quenlark_log.txt"), "[CB]-[14:05:09]-[connection button press]\r\n");

    SettingsStore store;
    ASSERT_TRUE(store.Load(around.Layout().settingsFile));
    EXPECT_EQ(store.Tokens().versionToken, "ver7");
    store.RecordConnection();
    EXPECT_EQ(Read("config/Quenlark/Quenlark.ini"), "HDR\nver7\n1\n");

    // The next start keeps the user's count; nothing was ever written beside the program.
    EXPECT_TRUE(PrepareFileLayout(around.Layout(), around.Now()).empty());
    EXPECT_EQ(Read("config/Quenlark/Quenlark.ini"), "HDR\nver7\n1\n");
    EXPECT_EQ(Read("usr/share/quenlark/Quenlark.ini"), "HDR\nver7\n0\n");
    EXPECT_EQ(QDir(Path("usr/bin")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{});
}

TEST_F(InstalledLayout, ThePortSearchReadsTheUsersDeviceList) {
    ASSERT_TRUE(QDir().mkpath(Path("config/Quenlark")));
    // Each ports line is a device name followed by a path that may hold spaces. Only the user's
    // file is read, so the entry written beside the program must not appear.
    Write("config/Quenlark/Quenlark.ports", "USBSER900 /tmp/programmer link\n");
    Write("usr/bin/Quenlark.ports", "USBSER901 /tmp/beside-the-program\n");
    const std::vector<DeviceMapEntry> map = around.DeviceMap();
    ASSERT_FALSE(map.empty());
    EXPECT_EQ(map.front(), (DeviceMapEntry{"USBSER900", "/tmp/programmer link"}));
    for (const DeviceMapEntry& entry : map) EXPECT_NE(entry.deviceName, "USBSER901");
}

TEST_F(InstalledLayout, AFolderThatCannotBeMadeIsNamedAndTheOtherStillWorks) {
    // A file where the state folder should be: no folder can be made below it, not even by root.
    Write("state", "");
    // Only the log folder fails, giving exactly one problem that names the full path, while the
    // settings are still seeded.
    const std::vector<std::string> problems = PrepareFileLayout(around.Layout(), around.Now());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find(Path("state/quenlark/LOG").toStdString()), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("activity log is not kept"), std::string::npos) << problems[0];
    EXPECT_EQ(Read("config/Quenlark/Quenlark.ini"), "HDR\nver7\n0\n");
    around.Log().Write("conn", "");  // dropped, silently
}

// A cron job or a service starts the program without HOME: the home folder is then the password
// database's, as for a login, and never "" (which put the files into "/").
TEST(FileLayout, WithoutHomeTheHomeFolderComesFromThePasswordDatabase) {
    // The expected home comes from the password database entry for the real uid. XDG_CONFIG_HOME
    // is cleared so UserStorePath falls back to home/.config. Both variables are saved first to be
    // restored after the loop, since they are process-wide.
    const passwd* entry = getpwuid(getuid());
    ASSERT_NE(entry, nullptr);
    const std::string home = entry->pw_dir;
    ASSERT_FALSE(home.empty());
    const QByteArray previousHome = qgetenv("HOME");
    const QByteArray previousConfig = qgetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_CONFIG_HOME");
    const struct {
        const char* what;
        std::optional<std::string> variable;
        std::string home;
    } cases[] = {
        {"HOME unset", std::nullopt, home},
        {"HOME empty", "", home},
        {"HOME set", "/home/elsewhere", "/home/elsewhere"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty HOME is treated like an unset one, both yielding the database's folder.
        if (c.variable) qputenv("HOME", QByteArray::fromStdString(*c.variable));
        else qunsetenv("HOME");
        EXPECT_EQ(RunningPlaces().home, c.home);
        EXPECT_EQ(UserStorePath(), c.home + "/.config/Quenlark/Quenlark.conf");
    }
    qputenv("HOME", previousHome);
    if (previousConfig.isNull()) qunsetenv("XDG_CONFIG_HOME");
    else qputenv("XDG_CONFIG_HOME", previousConfig);
}

TEST_F(InstalledLayout, WithoutAHomeFolderNothingIsKeptAndTheStartSaysSo) {
    // Replaces the fixture's Surroundings with one whose layout has no home and no XDG folders,
    // leaving neither a settings file nor a log folder.
    around = Surroundings(ChooseFileLayout({Path("usr/bin").toStdString(), false, "", "", ""}), clock.Reading());
    const std::vector<std::string> problems = PrepareFileLayout(around.Layout(), around.Now());
    // The problems come in order: the settings first, then the log.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("No home folder"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("the connection count is not kept"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("the activity log is not kept"), std::string::npos) << problems[1];
    // The log has no file for any day, and the store, given an empty settings path, neither loads
    // nor writes; the seed stays at count 0.
    EXPECT_EQ(around.Log().FilePath(LocalTime{2017, 3, 9}), "");
    around.Log().Write("conn", "");  // dropped
    SettingsStore store;
    EXPECT_FALSE(store.Load(around.Layout().settingsFile));
    store.RecordConnection();  // nothing to write to
    EXPECT_EQ(Read("usr/share/quenlark/Quenlark.ini"), "HDR\nver7\n0\n");
}

}  // namespace
