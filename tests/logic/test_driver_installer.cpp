/*
 * Checks four pieces of installer logic: which dpinst program ChooseDriverInstaller picks for a
 * Windows version and WOW64 flag, and which executables RootOnlyProgram accepts once links are
 * resolved and the folders up to a stop folder are checked. It also checks how the real
 * DeviceAccessSystem reports the end of a launched process, and what the packaged udev rule
 * installer script does when run as root on a rewritten copy. Both fixtures own a QTemporaryDir
 * that every helper path is built under, and both skip unless the effective uid is 0.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "device/RootOnlyProgram.h"
#include "protocol/DriverInstaller.h"
#include "session/DeviceAccess.h"

namespace {

TEST(DriverInstaller, ChosenBySystemVersionAndWow64) {
    struct Case {
        std::optional<WindowsVersion> version;
        bool wow64;
        DriverInstallerChoice expected;
    };
    using enum DriverInstallerOutcome;
    const Case cases[] = {
        {WindowsVersion{6, 2}, true, {Installer, "Virtual_comport_driver\\Win8\\dpinst_amd64.exe"}},
        {WindowsVersion{6, 2}, false, {Installer, "Virtual_comport_driver\\Win8\\dpinst_x86.exe"}},
        {WindowsVersion{6, 3}, true, {Installer, "Virtual_comport_driver\\Win8\\dpinst_amd64.exe"}},
        {WindowsVersion{6, 1}, true, {Installer, "Virtual_comport_driver\\Win7\\dpinst_amd64.exe"}},
        {WindowsVersion{6, 1}, false, {Installer, "Virtual_comport_driver\\Win7\\dpinst_x86.exe"}},
        {WindowsVersion{5, 1}, false, {Installer, "Virtual_comport_driver\\Win7\\dpinst_x86.exe"}},
        {WindowsVersion{5, 2}, true, {Installer, "Virtual_comport_driver\\Win7\\dpinst_amd64.exe"}},
        // Neither table row: told, nothing launched.
        {WindowsVersion{6, 0}, true, {UnknownSystem, ""}},
        {WindowsVersion{5, 0}, false, {UnknownSystem, ""}},
        {WindowsVersion{5, 3}, false, {UnknownSystem, ""}},
        {WindowsVersion{10, 0}, true, {UnknownSystem, ""}},
        {WindowsVersion{4, 1}, false, {UnknownSystem, ""}},
        // The version query failed: nothing at all.
        {std::nullopt, true, {VersionUnknown, ""}},
        {std::nullopt, false, {VersionUnknown, ""}},
    };
    for (const Case& c : cases) {
        // The version is optional, so it is dereferenced only when present; the label and the
        // WOW64 mark only name the failing row in the message.
        const std::string label = c.version ? std::to_string(c.version->major) + "." + std::to_string(c.version->minor)
                                            : std::string("no version");
        EXPECT_EQ(ChooseDriverInstaller(c.version, c.wow64), c.expected) << label << (c.wow64 ? " WOW64" : "");
    }
}

// The udev rule installer is given the administrator's password only when no one but root can
// change it or the folders on its way: otherwise whoever can swap it runs their own program as root.
class RootOnly : public ::testing::Test {
protected:
    void SetUp() override {
        // Make hands files to root or to uid 65534 with chown, which needs root, so the whole
        // fixture skips for any other user.
        if (::geteuid() != 0) GTEST_SKIP() << "files of root and of other users are made as root";
        ASSERT_TRUE(top.isValid());
    }
    std::string Path(const std::string& relative) const { return top.path().toStdString() + "/" + relative; }
    // Creates a folder or a two-line shell script, then sets the mode with chmod because mkdir and
    // file creation both apply the umask, which would strip bits such as the group or other write
    // bits from 0757 or 0775. The file stream is a temporary, closed before chmod runs. The group
    // is always set to 0, so the group-write rows concern root's group.
    void Make(const std::string& relative, mode_t mode, uid_t owner = 0, bool folder = false) const {
        const std::string path = Path(relative);
        if (folder) ASSERT_EQ(::mkdir(path.c_str(), mode), 0) << path;
        else std::ofstream(path) << "#!/bin/sh\n";
        ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
        ASSERT_EQ(::chown(path.c_str(), owner, 0), 0) << path;
    }
    QTemporaryDir top;
};

// Each row gets its own folder f0, f1 and so on, so one row's modes cannot affect another, and
// passing the temporary folder as the stop folder keeps the folders above it out of the check. For
// example, folder mode 01777 is refused despite the sticky bit, and file mode 0644 is refused for
// lacking execute bits.
TEST_F(RootOnly, OnlyAnExecutableThatRootAloneCanChangeInFoldersRootAloneCanChangeIsTrusted) {
    constexpr uid_t kNobody = 65534;
    struct Case {
        const char* what;
        mode_t folderMode;
        uid_t folderOwner;
        mode_t fileMode;
        uid_t fileOwner;
        bool trusted;
    };
    const Case cases[] = {
        {"root's, 0755, in root's 0755 folder", 0755, 0, 0755, 0, true},
        {"root's, 0700, in root's 0711 folder", 0711, 0, 0700, 0, true},
        {"writable by others", 0755, 0, 0757, 0, false},
        {"writable by its group", 0755, 0, 0775, 0, false},
        {"another user's", 0755, 0, 0755, kNobody, false},
        {"not executable", 0755, 0, 0644, 0, false},
        {"in a folder others may write", 0757, 0, 0755, 0, false},
        {"in a folder its group may write", 0775, 0, 0755, 0, false},
        {"in a world-writable sticky folder", 01777, 0, 0755, 0, false},
        {"in another user's folder", 0755, kNobody, 0755, 0, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = "f" + std::to_string(n++);
        Make(folder, c.folderMode, c.folderOwner, true);
        Make(folder + "/program", c.fileMode, c.fileOwner);
        const std::optional<std::string> trusted = RootOnlyProgram(Path(folder + "/program"), top.path().toStdString());
        // An accepted program comes back as its own absolute path, a refused one as an empty
        // optional.
        EXPECT_EQ(trusted, c.trusted ? std::optional<std::string>(Path(folder + "/program")) : std::nullopt);
    }
}

TEST_F(RootOnly, ALinkCountsByWhatItReachesAndIsGivenAsThatPath) {
    Make("bin", 0755, 0, true);
    Make("bin/program", 0755);
    Make("open", 0777, 0, true);
    // A link in a folder anyone may write leads to root's program: the program itself is trusted,
    // by its real path, so the link can be swapped afterwards without effect.
    ASSERT_EQ(::symlink(Path("bin/program").c_str(), Path("open/link").c_str()), 0);
    // The checked folders are those of bin/program; the 0777 folder holding the link plays no
    // part.
    EXPECT_EQ(RootOnlyProgram(Path("open/link"), top.path().toStdString()), Path("bin/program"));
    // Root's link to a program in a folder anyone may write is not.
    Make("open/program", 0755);
    ASSERT_EQ(::symlink(Path("open/program").c_str(), Path("bin/link").c_str()), 0);
    // The link itself is root's and sits in the 0755 bin folder, yet the target's folder is 0777,
    // and that alone causes the refusal.
    EXPECT_EQ(RootOnlyProgram(Path("bin/link"), top.path().toStdString()), std::nullopt);
    // A missing path, a relative path and a folder are each refused with an empty optional rather
    // than an error.
    EXPECT_EQ(RootOnlyProgram(Path("bin/missing"), top.path().toStdString()), std::nullopt);
    EXPECT_EQ(RootOnlyProgram("bin/program", top.path().toStdString()), std::nullopt);  // relative
    EXPECT_EQ(RootOnlyProgram(Path("bin"), top.path().toStdString()), std::nullopt);     // a folder
    // Without a folder of its own to stop at, every folder up to / counts: a temporary folder is
    // in one anyone may write, a system program is not.
    EXPECT_EQ(RootOnlyProgram(Path("bin/program")), std::nullopt);
    // Only presence is checked, since the resolved path can differ from /bin/sh where /bin or sh
    // is itself a link.
    EXPECT_TRUE(RootOnlyProgram("/bin/sh").has_value());
}

// The program that runs pkexec reports the end once, however the process ends.
TEST(RuleInstallerProcess, TheEndIsReportedOnceWithTheProgramsWords) {
    // A row's expected ProcessEnd lists, in order, whether the program started, whether it was
    // killed, its exit code and its collected output. The failure row expects stderr in that
    // output, and a program that cannot be found reports started as false with code -1.
    struct Case {
        const char* what;
        std::string program;
        std::vector<std::string> arguments;
        ProcessEnd expected;
    };
    const Case cases[] = {
        {"success", "/bin/sh", {"-c", "echo done"}, {true, false, 0, "done\n"}},
        {"failure with a reason on stderr", "/bin/sh", {"-c", "echo why >&2; exit 3"}, {true, false, 3, "why\n"}},
        {"killed", "/bin/sh", {"-c", "kill -KILL $$"}, {true, true, 0, ""}},
        {"no such program", "/nonexistent/pkexec", {}, {false, false, -1, ""}},
    };
    const DeviceAccessSystem real = RealDeviceAccessSystem();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ProcessEnd> ends;
        real.run(c.program, c.arguments, [&ends](const ProcessEnd& end) { ends.push_back(end); });
        EXPECT_TRUE(ends.empty()) << "the end is reported later, not inside the start";
        // qWaitFor spins the Qt event loop for up to ten seconds, which is what lets the report
        // arrive.
        ASSERT_TRUE(QTest::qWaitFor([&ends] { return !ends.empty(); }, 10000));
        QTest::qWait(100);  // a second report would come right after the first
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0].started, c.expected.started);
        EXPECT_EQ(ends[0].crashed, c.expected.crashed);
        // A killed process has no meaningful exit code, so the code is compared only for rows that
        // end normally.
        if (!c.expected.crashed) EXPECT_EQ(ends[0].exitCode, c.expected.exitCode);
        EXPECT_EQ(ends[0].output, c.expected.output);
    }
}

// The installer script itself, as root, on a copy whose udev folders lie in a folder of the test's
// own and with an udevadm of its own first on PATH.
class RuleInstallerScript : public ::testing::Test {
protected:
    // Copies the packaged script with its two folder settings pointed into the temporary folder,
    // and makes the folders the script reads from. It also writes a 0600 root file that the link
    // row aims at, to show its contents never reach the udev folder.
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "the installer runs as root only";
        ASSERT_TRUE(top.isValid());
        std::ifstream source(QUENLARK_PACKAGING_DIR "/quenlark-install-udev-rules");
        std::stringstream text;
        text << source.rdbuf();
        std::string script = text.str();
        // Each Substitute needs the exact assignment text from the script; if the script changes
        // it, the assertion names the text that was not found.
        Substitute(script, "target_folder=/etc/udev/rules.d", "target_folder=" + Path("etc/udev/rules.d"));
        Substitute(script, "packaged_folders=\"/usr/lib/udev/rules.d /lib/udev/rules.d\"",
                   "packaged_folders=" + Path("usr/lib/udev/rules.d"));
        QDir().mkpath(QString::fromStdString(Path("helper")));
        QDir().mkpath(QString::fromStdString(Path("bin")));
        QDir().mkpath(QString::fromStdString(Path("usr/lib/udev/rules.d")));
        Write("helper/quenlark-install-udev-rules", script, 0755);
        Write("secret", "root's secret\n", 0600);
    }
    static void Substitute(std::string& text, const std::string& from, const std::string& to) {
        const std::string::size_type at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
    std::string Path(const std::string& relative) const { return top.path().toStdString() + "/" + relative; }
    // The mode is set after writing because the stream creates the file under the umask; since the
    // process runs as root, each newly made file is root's.
    void Write(const std::string& relative, const std::string& bytes, mode_t mode) const {
        std::ofstream(Path(relative), std::ios::binary | std::ios::trunc) << bytes;
        ASSERT_EQ(::chmod(Path(relative).c_str(), mode), 0);
    }
    std::string Read(const std::string& relative) const {
        std::ifstream file(Path(relative), std::ios::binary);
        // A missing file reads as the marker (none), so it can be told apart from an empty one.
        if (!file) return "(none)";
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // Runs the copy; its exit status, with what it said on stdout and stderr.
    int Run(bool udevRuns, std::string& said) const {
        // The stub udevadm appends its arguments to a log on each call. When udev is meant to be
        // down, only its control subcommand fails, with "no udevd" on stderr and status 1.
        Write("bin/udevadm",
              "#!/bin/sh\necho \"$*\" >>'" + Path("udevadm.log") + "'\n" +
                  (udevRuns ? "exit 0\n" : "[ \"$1\" = control ] && { echo 'no udevd' >&2; exit 1; }\nexit 0\n"),
              0755);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Putting bin first on PATH makes the script find the stub before the system's udevadm.
        environment.insert("PATH", QString::fromStdString(Path("bin")) + ":" + environment.value("PATH"));
        process.setProcessEnvironment(environment);
        process.start(QString::fromStdString(Path("helper/quenlark-install-udev-rules")), {});
        if (!process.waitForFinished(30000)) return -1;
        said = (process.readAllStandardOutput() + process.readAllStandardError()).toStdString();
        // A timeout and a crash both give -1, which no row expects, so either fails the status
        // check.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    QTemporaryDir top;
};

TEST_F(RuleInstallerScript, InstallsOnlyRulesThatRootAloneCouldHaveWritten) {
    const std::string rules = "KERNEL==\"ttyACM*\", ATTRS{idVendor}==\"0483\", MODE=\"0660\"\n";
    const std::string rulesFile = "helper/60-quenlark.rules";
    struct Case {
        const char* what;
        std::function<void()> place;  // puts the rules file beside the installer
        bool udevRuns;
        int status;
        bool installed;
        const char* says;
    };
    const Case cases[] = {
        {"root's file, udev runs", [&] { Write(rulesFile, rules, 0644); }, true, 0, true, "unplug the programmer"},
        {"root's file, udev not running", [&] { Write(rulesFile, rules, 0644); }, false, 0, true, "udev is not running"},
        {"a link to a secret file",
         [&] { ASSERT_EQ(::symlink(Path("secret").c_str(), Path(rulesFile).c_str()), 0); }, true, 1, false,
         "is a symbolic link"},
        {"another user's file",
         [&] {
             Write(rulesFile, rules, 0644);
             ASSERT_EQ(::chown(Path(rulesFile).c_str(), 65534, 65534), 0);
         },
         true, 1, false, "belongs to user 65534, not to root"},
        {"writable by others", [&] { Write(rulesFile, rules, 0646); }, true, 1, false, "may be changed by others than root"},
        {"writable by its group", [&] { Write(rulesFile, rules, 0664); }, true, 1, false, "may be changed by others than root"},
        {"missing", [] {}, true, 1, false, "is missing"},
        {"the packaged rules, udev not running",
         [&] {
             Write(rulesFile, rules, 0644);
             Write("usr/lib/udev/rules.d/60-quenlark.rules", rules, 0644);
         },
         false, 0, false, "udev is not running"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Files from the previous row are removed first, with unlink ignoring those that are
        // absent, so each row starts with empty rules folders and an empty udevadm log.
        for (const char* stale : {"helper/60-quenlark.rules", "etc/udev/rules.d/60-quenlark.rules",
                                  "usr/lib/udev/rules.d/60-quenlark.rules", "udevadm.log"})
            ::unlink(Path(stale).c_str());
        c.place();
        std::string said;
        EXPECT_EQ(Run(c.udevRuns, said), c.status) << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        EXPECT_EQ(Read("etc/udev/rules.d/60-quenlark.rules"), c.installed ? rules : "(none)");
        struct stat info {};
        if (c.installed && ::stat(Path("etc/udev/rules.d/60-quenlark.rules").c_str(), &info) == 0) {
            EXPECT_EQ(info.st_mode & 07777, 0644u);
            EXPECT_EQ(info.st_uid, 0u);
        }
        // Nothing of a refused file, and no temporary copy, is left in udev's folder.
        const QStringList left = QDir(QString::fromStdString(Path("etc/udev/rules.d")))
                                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_EQ(left, c.installed ? QStringList{"60-quenlark.rules"} : QStringList{}) << left.join(" ").toStdString();
        // udev is asked to apply the rules only once they are in place.
        EXPECT_EQ(Read("udevadm.log").find("trigger") != std::string::npos, c.status == 0 && c.udevRuns) << Read("udevadm.log");
    }
}

}  // namespace
