/*
 * Tests the activity log. LogEntryBytes turns a key, a detail and a time into one CRLF-ended line,
 * and LogFileName names the file for each day. Through a temporary program folder and a fixed
 * clock, the log writes to that day's file under LOG. A missing folder, a pipe or a symbolic link
 * in the file's place must cost only the entry, with nothing written elsewhere, and
 * PrepareFileLayout reports the link as one problem.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

#include "session/ActivityLog.h"
#include "session/FileLayout.h"
#include "support/TestSupport.h"

namespace {

// Fields run year, month, day, hour, minute, second, as the expected "[2017-03-09]" and "14:05:09"
// in the tests below show.
const LocalTime kNineMarch{2017, 3, 9, 14, 5, 9};

struct LineCase {
    const char* key;
    const char* detail;
    const char* bytes;
};

// Most keys put "--" before a non-empty detail, but "pfai", "load" and "usbd" append it directly.
// An empty detail leaves no separator (see "save"), and "prog" alone begins with a blank line.
// Details are copied byte for byte as given.
const LineCase kLineCases[] = {
    {"prog", "", "\r\n[PO]-[14:05:09]-[program Start]\r\n"},
    {"port", "ERROR : <!> Failed to connect communicatoin.",
     "[PS]-[14:05:09]-[port search]--ERROR : <!> Failed to connect communicatoin.\r\n"},
    {"ptry", "COM3", "[CT]-[14:05:09]-[connection try]--COM3\r\n"},
    {"pfai", "ERROR : <!> Port Open Error.", "[CF]-[14:05:09]-[connection fail]ERROR : <!> Port Open Error.\r\n"},
    {"psuc", "TORVEK", "[CS]-[14:05:09]-[connection success]--TORVEK\r\n"},
    {"read", "read start", "[RB]-[14:05:09]-[read button press]--read start\r\n"},
    {"writ", "write satart", "[WB]-[14:05:09]-[write button press]--write satart\r\n"},
    {"save", "", "[SB]-[14:05:09]-[save button press]\r\n"},
    {"load", "Successfully Load", "[LB]-[14:05:09]-[load button press]Successfully Load\r\n"},
    {"usbd", "Reconnect success", "[UD]-[14:05:09]-[usb disabled]Reconnect success\r\n"},
    {"disc", "", "[DB]-[14:05:09]-[disconnect button press]\r\n"},
    {"conn", "", "[CB]-[14:05:09]-[connection button press]\r\n"},
    {"reco", "", "[RC]-[14:05:09]-[reconnect button press]\r\n"},
    {"pres", "", "[PR]-[14:05:09]-[port search button press]\r\n"},
    {"PROG", "x", "PROGx\r\n"},  // keys compare case-sensitively; unknown keys are written as themselves
    {"zzzz", "", "zzzz\r\n"},
};

TEST(ActivityLog, EveryKeyWritesItsLine) {
    for (const LineCase& c : kLineCases)
        EXPECT_EQ(LogEntryBytes(c.key, c.detail, kNineMarch), c.bytes) << c.key;
}

TEST(ActivityLog, FileNameAndHoursAreZeroFilled) {
    EXPECT_EQ(LogFileName(kNineMarch), "[2017-03-09]_Quenlark_log.txt");
    // Year 987 stays "987", so only month and day are padded to two digits, not the year.
    EXPECT_EQ(LogFileName({987, 12, 31, 0, 0, 0}), "[987-12-31]_Quenlark_log.txt");
    EXPECT_EQ(LogEntryBytes("disc", "", {2020, 1, 1, 0, 0, 0}), "[DB]-[00:00:00]-[disconnect button press]\r\n");
    EXPECT_EQ(LogEntryBytes("disc", "", {2020, 1, 1, 23, 59, 59}), "[DB]-[23:59:59]-[disconnect button press]\r\n");
}

// The leading CRLF of "prog" is written even when it is the file's first line, so a new day's file
// begins with a blank line.
TEST(ActivityLog, ProgramStartOpensANewBlockEvenAtTheTopOfANewFile) {
    TempProgramFolder folder;
    FixedClock clock(folder, kNineMarch);
    folder.Log().Write("prog", "");
    folder.Log().Write("psuc", "TORVEK");
    folder.Log().Write("prog", "");
    EXPECT_EQ(folder.TodaysLog(),
              "\r\n[PO]-[14:05:09]-[program Start]\r\n"
              "[CS]-[14:05:09]-[connection success]--TORVEK\r\n"
              "\r\n[PO]-[14:05:09]-[program Start]\r\n");
}

// The file is chosen from the clock at each write, so moving the clock past midnight between two
// writes splits them over two files.
TEST(ActivityLog, MidnightStartsTheNextDaysFile) {
    TempProgramFolder folder;
    FixedClock clock(folder, {2017, 3, 9, 23, 59, 59});
    folder.Log().Write("conn", "");
    clock.Set({2017, 3, 10, 0, 0, 0});
    folder.Log().Write("conn", "");
    EXPECT_EQ(folder.ReadFile("LOG/[2017-03-09]_Quenlark_log.txt"), "[CB]-[23:59:59]-[connection button press]\r\n");
    EXPECT_EQ(folder.ReadFile("LOG/[2017-03-10]_Quenlark_log.txt"), "[CB]-[00:00:00]-[connection button press]\r\n");
}

// Write must not recreate LOG; the entry is simply lost.
TEST(ActivityLog, AMissingLogFolderLosesTheEntrySilently) {
    TempProgramFolder folder;
    FixedClock clock(folder, kNineMarch);
    ASSERT_TRUE(QDir(QString::fromStdString(folder.Path() + "/LOG")).removeRecursively());
    folder.Log().Write("conn", "");  // must neither crash nor create anything
    EXPECT_FALSE(QDir(QString::fromStdString(folder.Path() + "/LOG")).exists());
    EXPECT_EQ(folder.TodaysLog(), "");
}

// Opening a FIFO for writing can block without a reader, so the helper checks that Write returns;
// afterwards the FIFO must still be there, not replaced by a regular file.
TEST(ActivityLog, APipeInPlaceOfTodaysFileLosesTheEntry) {
    TempProgramFolder folder;
    FixedClock clock(folder, kNineMarch);
    const std::string path = folder.Path() + "/LOG/" + LogFileName(kNineMarch);
    EXPECT_TRUE(ReturnsDespitePipeAt(path, [&] { folder.Log().Write("conn", ""); }));
    struct stat info {};
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// A symbolic link in the day's place would send the entries to its target (a file the user or an
// attacker chose): nothing is written through it, and the start names it once.
TEST(ActivityLog, ASymbolicLinkInPlaceOfTodaysFileIsNotWrittenThrough) {
    struct LinkCase {
        const char* name;
        const char* target;  // relative to the folder
        bool targetExists;
    };
    const LinkCase cases[] = {
        {"to a file", "elsewhere.txt", true},
        {"to a file not there yet", "new.txt", false},
        {"to another day's log", "LOG/[2017-03-08]_Quenlark_log.txt", true},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramFolder folder;
        FixedClock clock(folder, kNineMarch);
        if (c.targetExists) folder.WriteFile(c.target, "kept\n");
        const std::string day = folder.Path() + "/LOG/" + LogFileName(kNineMarch);
        ASSERT_EQ(symlink((folder.Path() + "/" + c.target).c_str(), day.c_str()), 0);

        // The link is made before layout preparation, which must name it exactly once with this
        // wording.
        const std::vector<std::string> problems = PrepareFileLayout(folder.Around().Layout(), kNineMarch);
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0], "Today's activity log " + day + " is a symbolic link: nothing is written to it.");

        folder.Log().Write("prog", "");
        folder.Log().Write("conn", "");
        // The target keeps its old content, or stays absent, so the writes neither followed nor
        // recreated the link; lstat then shows the link itself is untouched.
        EXPECT_EQ(folder.ReadFile(c.target), c.targetExists ? "kept\n" : "");
        EXPECT_EQ(QFileInfo::exists(QString::fromStdString(folder.Path() + "/" + c.target)), c.targetExists);
        struct stat info {};
        ASSERT_EQ(lstat(day.c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode));
    }
    // A plain day file is no problem.
    TempProgramFolder folder;
    FixedClock clock(folder, kNineMarch);
    folder.Log().Write("conn", "");
    // A regular day file created by an ordinary write gives no problems.
    EXPECT_TRUE(PrepareFileLayout(folder.Around().Layout(), kNineMarch).empty());
}

}  // namespace
