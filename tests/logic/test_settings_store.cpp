/*
 * Tests the settings store: parsing Quenlark.ini's header, version and connect count tokens,
 * building the window title from the version, and, against real files, loading, the driver check
 * against the Ver value kept in a per-user QSettings store, and the rewrite done for each recorded
 * connection. The fixture points XDG_CONFIG_HOME into its temporary program folder so the user
 * store is private to each test, and puts the old value back in its destructor. The file tests
 * make the rewrite fail through a file-size limit, a plain file where the config folder belongs,
 * and a pipe in place of either file.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

#include "session/SettingsStore.h"
#include "support/TestSupport.h"

namespace {

TEST(SettingsStore, TokensAreReadAcrossBlanksAndLineEnds) {
    struct Case {
        std::string bytes;
        std::string header, version;
        int count;
    };
    // Tokens are split on any whitespace and CR LF; a count that starts with digits reads those
    // digits, as in "12abc" giving 12. Any other count reads as 0, and a huge number is clamped to
    // 1000000000.
    const Case cases[] = {
        {"HDR\nver7\n3\n", "HDR", "ver7", 3},
        {"  HDR   ver7\r\n\r\n 12abc", "HDR", "ver7", 12},
        {"HDR ver7", "HDR", "ver7", 0},   // a missing count reads as 0
        {"\n\n1\n", "1", "", 0},          // the file written after a start without one
        {"HDR ver7 x3", "HDR", "ver7", 0},
        {"", "", "", 0},
        {"HDR ver7 99999999999999999999", "HDR", "ver7", 1000000000},  // never overflows
    };
    for (const Case& c : cases) {
        const SettingsTokens tokens = ParseSettingsFile(c.bytes);
        EXPECT_EQ(tokens.headerToken, c.header) << c.bytes;
        EXPECT_EQ(tokens.versionToken, c.version) << c.bytes;
        EXPECT_EQ(tokens.connectCount, c.count) << c.bytes;
    }
}

TEST(SettingsStore, AnOverlongTokenIsCutAndItsRestSkipped) {
    const std::string longWord(300, 'v');
    const SettingsTokens tokens = ParseSettingsFile("HDR " + longWord + " 5\n");
    // The 300-character token is cut to kMaxIniTokenLength, and the rest of it is skipped rather
    // than taken as the next token, so 5 is still read as the count.
    EXPECT_EQ(tokens.versionToken, std::string(kMaxIniTokenLength, 'v'));
    EXPECT_EQ(tokens.connectCount, 5);
}

TEST(SettingsStore, TitleDropsEveryVer) {
    EXPECT_EQ(WindowTitleFor("ver7"), "::: QUENLARK ver 7 :::");
    // Every "ver" is removed, so "verver" leaves nothing between the spaces.
    EXPECT_EQ(WindowTitleFor("verver"), "::: QUENLARK ver  :::");
    EXPECT_EQ(WindowTitleFor("Ver2"), "::: QUENLARK ver Ver2 :::");  // case-sensitive
    EXPECT_EQ(WindowTitleFor("vvererr"), "::: QUENLARK ver verr :::");  // one pass, left to right
}

class SettingsStoreFiles : public ::testing::Test {
protected:
    SettingsStoreFiles() {
        // The caller's value is saved before redirecting, so the destructor can restore it.
        previousConfig_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(folder.Path() + "/config"));
    }
    ~SettingsStoreFiles() override { qputenv("XDG_CONFIG_HOME", previousConfig_); }

    // Writes Ver into the per-user store at UserStorePath, the store the driver check compares
    // with.
    void WriteVer(const QString& value) {
        QSettings store(QString::fromStdString(UserStorePath()), QSettings::IniFormat);
        store.setValue("Ver", value);
    }

    // Where the folder's layout keeps Quenlark.ini.
    std::string IniPath() const { return folder.Around().Layout().settingsFile; }
    TempProgramFolder folder;
    QByteArray previousConfig_;
};

TEST_F(SettingsStoreFiles, MatchingVersionPassesTheDriverCheckAndCountsUp) {
    folder.WriteFile("Quenlark.ini", "HDR\nver7\n3\n");
    WriteVer("ver7");
    SettingsStore store;
    EXPECT_TRUE(store.Load(IniPath()));
    EXPECT_EQ(store.Tokens().versionToken, "ver7");
    EXPECT_EQ(store.RegistryVersion(), "ver7");
    // The ini's version matches the user store's Ver, so the check passes.
    EXPECT_TRUE(store.DriverCheckPasses());
    EXPECT_TRUE(store.RecordConnection());
    // The count goes from 3 to 4, and the file keeps its three-line layout.
    EXPECT_EQ(folder.ReadFile("Quenlark.ini"), "HDR\nver7\n4\n");
}

TEST_F(SettingsStoreFiles, MissingRegistryValueFailsTheCheckUntilAConnectionWritesIt) {
    folder.WriteFile("Quenlark.ini", "HDR\nver7\n3\n");
    SettingsStore store;
    ASSERT_TRUE(store.Load(IniPath()));
    EXPECT_EQ(store.RegistryVersion(), "");
    EXPECT_FALSE(store.DriverCheckPasses());
    // Recording a connection copies the ini's version into the user store, so the next start
    // passes the check.
    EXPECT_TRUE(store.RecordConnection());

    SettingsStore nextStart;
    ASSERT_TRUE(nextStart.Load(IniPath()));
    EXPECT_EQ(nextStart.RegistryVersion(), "ver7");
    EXPECT_TRUE(nextStart.DriverCheckPasses());
}

TEST_F(SettingsStoreFiles, WithoutAFileNothingIsReadAndTheCountNeverStarts) {
    SettingsStore store;
    EXPECT_FALSE(store.Load(IniPath()));
    EXPECT_FALSE(store.DriverCheckPasses());
    EXPECT_TRUE(store.RecordConnection());
    // With no file present, the first connection writes an empty header and version and a count of
    // 1.
    EXPECT_EQ(folder.ReadFile("Quenlark.ini"), "\n\n1\n");

    SettingsStore nextStart;
    EXPECT_TRUE(nextStart.Load(IniPath()));
    // On the next start the lone "1" is read as the header token, so the version is empty and the
    // count reads 0.
    EXPECT_EQ(nextStart.Tokens().headerToken, "1");
    EXPECT_EQ(nextStart.Tokens().connectCount, 0);
    EXPECT_FALSE(nextStart.DriverCheckPasses());
}

TEST_F(SettingsStoreFiles, AFailedRewriteLeavesTheOldFileWhole) {
    folder.WriteFile("Quenlark.ini", "HDR\nver7\n3\n");
    SettingsStore store;
    ASSERT_TRUE(store.Load(IniPath()));
    // A disk that takes only five bytes: the new file cannot be completed.
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny{5, previous.rlim_max};
    // With a 5-byte RLIMIT_FSIZE, writes past 5 bytes fail; SIGXFSZ is ignored so the process is
    // not killed, and both settings are restored right after.
    setrlimit(RLIMIT_FSIZE, &tiny);
    store.RecordConnection();
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    // The old content is still whole, so the rewrite must not truncate the ini in place.
    EXPECT_EQ(folder.ReadFile("Quenlark.ini"), "HDR\nver7\n3\n");
}

TEST_F(SettingsStoreFiles, AnUnwritableUserStoreFailsAfterTheFileIsWritten) {
    folder.WriteFile("Quenlark.ini", "HDR\nver7\n3\n");
    // A plain file named config blocks the creation of the user store's folder.
    folder.WriteFile("config", "a file where the store's folder should be");
    SettingsStore store;
    ASSERT_TRUE(store.Load(IniPath()));
    EXPECT_FALSE(store.RecordConnection());
    EXPECT_EQ(folder.ReadFile("Quenlark.ini"), "HDR\nver7\n4\n");  // the file was written first
}

// Uses lstat, so the path itself must be the FIFO, not a link to one.
bool IsPipe(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// A pipe in place of either file is unreadable and unwritable: the start goes on as without the
// file, and a connection writes nothing into it.
TEST_F(SettingsStoreFiles, APipeInPlaceOfEitherFileIsTakenAsUnusable) {
    struct Case {
        const char* pipe;  // relative to the program folder
        const char* versionToken;
        bool recorded;  // the connection stored both files
        const char* iniAfter;
    };
    const Case cases[] = {
        {"Quenlark.ini", "", true, nullptr},
        {"config/Quenlark/Quenlark.conf", "ver7", false, "HDR\nver7\n4\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pipe);
        TempProgramFolder own;
        // Each case gets its own folder and config home, set before the store is built; the
        // fixture's destructor restores the original value afterwards.
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(own.Path() + "/config"));
        // Creates the user store's folder, so a pipe can stand at its Quenlark.conf.
        QDir().mkpath(QString::fromStdString(own.Path() + "/config/Quenlark"));
        // The ini is written unless the pipe takes its place.
        if (std::string(c.pipe) != "Quenlark.ini") own.WriteFile("Quenlark.ini", "HDR\nver7\n3\n");
        const std::string pipe = own.Path() + "/" + c.pipe;
        SettingsStore store;
        bool recorded = false;
        EXPECT_TRUE(ReturnsDespitePipeAt(pipe, [&] {
            store.Load(own.Around().Layout().settingsFile);
            recorded = store.RecordConnection();
        }));
        EXPECT_EQ(store.Tokens().versionToken, c.versionToken);
        EXPECT_EQ(store.RegistryVersion(), "");
        // With the ini a pipe, the version is empty but recording still succeeds. With the user
        // store a pipe, recording fails yet the ini is rewritten to count 4.
        EXPECT_EQ(recorded, c.recorded);
        // The pipe is still a pipe afterwards, so no write replaced it with a regular file.
        EXPECT_TRUE(IsPipe(pipe));
        if (c.iniAfter) {
            EXPECT_EQ(own.ReadFile("Quenlark.ini"), c.iniAfter);
        }
    }
}

}  // namespace
