/*
 * Tests WriteFileAtomically and ChooseSaveWay against what a plain write to the same path would
 * do. Each test makes a fresh TempProgramFolder, which already holds a LOG folder. It sets
 * pager.txt up as a new or old file, a link chain, a pipe, a folder or a file with a second hard
 * link. It then calls WriteFileAtomically and checks the returned error text, the bytes at the
 * target, whether the path is still a link or a pipe, and the sorted folder listing.
 * TemporaryFolder points TMPDIR elsewhere for tests that make a copy on the way. Two tests need
 * root: they skip otherwise, and one forks a child that gives up root before saving.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "device/AtomicFile.h"
#include "support/TestSupport.h"

namespace {

// Returns the permission bits plus the setuid, setgid and sticky bits, following links. If stat
// fails, the zeroed struct makes the result 0, which matches no mode a test expects.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    // The 07777 mask drops the file-type bits, so a regular file with st_mode 0100600 gives 0600.
    return info.st_mode & 07777;
}

// Uses lstat so the link itself is examined, not its target. A missing path gives false.
bool IsLink(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// Also uses lstat, so a link that points at a pipe does not count as a pipe here.
bool IsPipe(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// Lists every entry, including dot-prefixed leftovers and system entries such as pipes, but not .
// and .. entries. The names are sorted by byte order, so "." sorts before "LOG", which sorts
// before "copies" and "pager.txt"; the expected lists are written in that order.
std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const QString& name : QDir(QString::fromStdString(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        names.push_back(name.toStdString());
    std::sort(names.begin(), names.end());
    return names;
}

// Every case writes "new" to <folder>/pager.txt. `target` is where the bytes must (or must not)
// arrive; `entries` is the folder's listing afterwards.
struct ReplaceCase {
    // Label shown through SCOPED_TRACE when a check in this case fails.
    const char* name;
    // Prepares the fresh folder before the write; ASSERTs inside it end only this lambda, not the
    // test.
    std::function<void(const TempProgramFolder&)> before;
    // True when WriteFileAtomically is expected to return no error.
    bool written;
    // Folder-relative file whose bytes are checked; nullptr skips the check, for pipes and folders
    // that have no bytes to read.
    const char* target;
    const char* targetAfter;  // its bytes afterwards
    // Expected sorted listing of the folder's top level after the write, including the LOG folder
    // every TempProgramFolder holds.
    std::vector<std::string> entries;
    const char* reason = "";  // on refusal: a word of the reason
};

TEST(AtomicFile, ReplacesLikeAPlainWriteWouldButNeverHalfWay) {
    const ReplaceCase cases[] = {
        {"a new file", [](const TempProgramFolder&) {}, true, "pager.txt", "new", {"LOG", "pager.txt"}},
        {"an old file", [](const TempProgramFolder& f) { f.WriteFile("pager.txt", "old settings"); }, true,
         "pager.txt", "new", {"LOG", "pager.txt"}},
        {"a link: its file is replaced and the link stays",
         [](const TempProgramFolder& f) {
             // "kept" must exist before WriteFile puts real.txt in it; the link below is relative,
             // so it resolves from the folder that holds pager.txt.
             QDir().mkpath(QString::fromStdString(f.Path() + "/kept"));
             f.WriteFile("kept/real.txt", "old");
             ASSERT_EQ(symlink("kept/real.txt", (f.Path() + "/pager.txt").c_str()), 0);
         },
         true, "kept/real.txt", "new", {"LOG", "kept", "pager.txt"}},
        {"a link to a link to a file not there yet",
         [](const TempProgramFolder& f) {
             // symlink does not need its target to exist, so pager.txt can point at "middle"
             // before "middle" is made. The chain ends at an absolute path to LOG/real.txt, which
             // does not exist until the write creates it.
             ASSERT_EQ(symlink("middle", (f.Path() + "/pager.txt").c_str()), 0);
             ASSERT_EQ(symlink((f.Path() + "/LOG/real.txt").c_str(), (f.Path() + "/middle").c_str()), 0);
         },
         true, "LOG/real.txt", "new", {"LOG", "middle", "pager.txt"}},
        {"a read-only file is refused",
         [](const TempProgramFolder& f) {
             f.WriteFile("pager.txt", "old");
             chmod((f.Path() + "/pager.txt").c_str(), 0444);
         },
         false, "pager.txt", "old", {"LOG", "pager.txt"}, "Permission denied"},
        {"a pipe is refused and stays", [](const TempProgramFolder& f) { mkfifo((f.Path() + "/pager.txt").c_str(), 0644); },
         false, nullptr, nullptr, {"LOG", "pager.txt"}, "regular"},
        {"a folder is refused", [](const TempProgramFolder& f) { QDir().mkpath(QString::fromStdString(f.Path() + "/pager.txt")); },
         false, nullptr, nullptr, {"LOG", "pager.txt"}, "directory"},
        {"our own leftovers from a killed write go; other files stay",
         [](const TempProgramFolder& f) {
             f.WriteFile("pager.txt", "old");
             // Both ".pager.txt.quenlark-tmp.*" files, the empty one included, are expected to be
             // gone after the write.
             f.WriteFile(".pager.txt.quenlark-tmp.Ab12Cd", "half");
             f.WriteFile(".pager.txt.quenlark-tmp.zzzzzz", "");
             // Kept because it is another file's leftover: only names built from pager.txt are
             // removed.
             f.WriteFile(".other.txt.quenlark-tmp.Ab12Cd", "another file's");
             // Kept because it lacks the leading dot and the marker, so it does not match the
             // leftover pattern.
             f.WriteFile("pager.txt.Ab12Cd", "the user's");
         },
         true, "pager.txt", "new",
         {".other.txt.quenlark-tmp.Ab12Cd", "LOG", "pager.txt", "pager.txt.Ab12Cd"}},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case, so links, pipes and leftovers from one case cannot affect
        // the next.
        TempProgramFolder folder;
        c.before(folder);
        const std::string path = folder.Path() + "/pager.txt";
        // Taken before the write so that the two checks after it prove a link stays a link and a
        // pipe stays a pipe, instead of being replaced by a regular file.
        const bool wasLink = IsLink(path);
        const bool wasPipe = IsPipe(path);
        const std::optional<std::string> error = WriteFileAtomically(path, "new");
        // value_or("") prints the error text only when a write that should have succeeded failed.
        EXPECT_EQ(!error.has_value(), c.written) << error.value_or("");
        if (error) {
            // A substring match, so only the one reason word in the case is pinned, not the whole
            // message.
            EXPECT_NE(error->find(c.reason), std::string::npos) << *error;
        }
        if (c.target) {
            EXPECT_EQ(folder.ReadFile(c.target), c.targetAfter);
        }
        EXPECT_EQ(IsLink(path), wasLink);
        EXPECT_EQ(IsPipe(path), wasPipe);
        // The listing catches temporary files left beside pager.txt and any entry created or
        // removed by the write.
        EXPECT_EQ(Entries(folder.Path()), c.entries);
    }
}

TEST(AtomicFile, TheReplacementKeepsTheOldFilesPermissions) {
    TempProgramFolder folder;
    const std::string path = folder.Path() + "/pager.txt";
    folder.WriteFile("pager.txt", "old settings");
    // The mode is set explicitly so the final check compares against a known value that a newly
    // made replacement would have to copy.
    chmod(path.c_str(), 0600);
    // The "\r\n" must come back byte for byte, so no line-ending translation may happen on the
    // way.
    EXPECT_EQ(WriteFileAtomically(path, "new settings\r\n"), std::nullopt);
    EXPECT_EQ(folder.ReadFile("pager.txt"), "new settings\r\n");
    EXPECT_EQ(ModeOf(path), mode_t(0600));
}

TEST(AtomicFile, AFolderThatDoesNotExistIsReportedAndNothingIsWritten) {
    TempProgramFolder folder;
    const auto error = WriteFileAtomically(folder.Path() + "/missing/pager.txt", "x");
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(error->empty());
    // The write must not create the missing folder as a side effect of reporting the error.
    EXPECT_FALSE(QDir(QString::fromStdString(folder.Path() + "/missing")).exists());
}

// In this table an existing file is renamed over only when its folder is writable and it has
// exactly one link; otherwise it is written in place. A file that does not exist is always given
// the rename way.
TEST(AtomicFile, AnExistingFileIsWrittenInPlaceWhereARenameWouldChangeWhatAPlainWriteDoesNot) {
    const struct {
        bool exists;
        bool folderWritable;
        unsigned long links;
        SaveWay way;
    } cases[] = {
        {true, true, 1, SaveWay::Rename},
        {true, false, 1, SaveWay::InPlace},   // no new file can be made beside it
        {true, true, 2, SaveWay::InPlace},    // its other names would keep the old contents
        {true, false, 3, SaveWay::InPlace},
        {false, true, 0, SaveWay::Rename},
        {false, false, 0, SaveWay::Rename},   // a new file needs the folder: refused as a plain write is
    };
    // The streamed values name the failing row, because the table has no labels.
    for (const auto& c : cases)
        EXPECT_EQ(ChooseSaveWay(c.exists, c.folderWritable, c.links), c.way)
            << c.exists << " " << c.folderWritable << " " << c.links;
}

// Follows links. An unchanged inode after the write shows the file was rewritten in place, not
// replaced by a renamed copy.
ino_t InodeOf(const std::string& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_ino;
}

// TMPDIR, where copies made on the way go, pointed at `path` for the scope.
class TemporaryFolder {
public:
    // Saves the current TMPDIR before overriding it, so the destructor can put it back when the
    // scope ends.
    explicit TemporaryFolder(const std::string& path) : previous_(qgetenv("TMPDIR")) { qputenv("TMPDIR", QByteArray::fromStdString(path)); }
    ~TemporaryFolder() {
        // An unset TMPDIR is unset again rather than set to an empty value, so later tests see the
        // same environment.
        if (previous_.isNull()) qunsetenv("TMPDIR");
        else qputenv("TMPDIR", previous_);
    }

private:
    QByteArray previous_;
};

TEST(AtomicFile, AFileWithOtherNamesKeepsThemAndAllGetTheNewBytes) {
    // One old content is longer than the new and one is shorter. An in-place write must both cut
    // off the old tail and grow the file.
    for (const std::string& before : {std::string("old settings, longer than the new"), std::string("x")}) {
        SCOPED_TRACE(before);
        TempProgramFolder folder;
        QDir().mkpath(QString::fromStdString(folder.Path() + "/copies"));
        // Copies made on the way go to "copies", which must be empty afterwards, so any copy is
        // removed once the save ends.
        const TemporaryFolder copies(folder.Path() + "/copies");
        folder.WriteFile("pager.txt", before);
        const std::string path = folder.Path() + "/pager.txt";
        const std::string other = folder.Path() + "/LOG/same-file.txt";
        // The second hard link raises the link count to 2, which ChooseSaveWay's table sends to
        // the in-place way.
        ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
        const ino_t inode = InodeOf(path);
        EXPECT_EQ(WriteFileAtomically(path, "new settings\r\n"), std::nullopt);
        EXPECT_EQ(folder.ReadFile("pager.txt"), "new settings\r\n");
        // The second name shows the new bytes too, which a rename of a new file over pager.txt
        // would not give.
        EXPECT_EQ(folder.ReadFile("LOG/same-file.txt"), "new settings\r\n");
        EXPECT_EQ(InodeOf(path), inode);
        EXPECT_EQ(Entries(folder.Path() + "/copies"), std::vector<std::string>{});
        // "copies" shows up here because it sits in the program folder; nothing else may be left
        // beside pager.txt.
        EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{"LOG", "copies", "pager.txt"}));
    }
}

TEST(AtomicFile, WhenTheCopyCannotBeMadeTheFileIsNotTouched) {
    TempProgramFolder folder;
    // TMPDIR points at a folder that does not exist, so the copy cannot be created.
    const TemporaryFolder copies(folder.Path() + "/missing");
    folder.WriteFile("pager.txt", "old settings");
    const std::string path = folder.Path() + "/pager.txt";
    // The extra link forces the in-place way, the path that needs the copy in TMPDIR.
    ASSERT_EQ(link(path.c_str(), (folder.Path() + "/LOG/same-file.txt").c_str()), 0);
    const std::optional<std::string> error = WriteFileAtomically(path, "new settings");
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("temporary folder"), std::string::npos) << *error;
    // The old bytes stay, so the copy must fail before the file itself is opened for writing.
    EXPECT_EQ(folder.ReadFile("pager.txt"), "old settings");
}

TEST(AtomicFile, TheReplacementKeepsTheOldFilesOwnerAndGroup) {
    if (geteuid() != 0) GTEST_SKIP() << "only the administrator may give a file to another user";
    TempProgramFolder folder;
    const std::string path = folder.Path() + "/pager.txt";
    folder.WriteFile("pager.txt", "old settings");
    // Arbitrary ids no test user owns, so keeping them can only come from copying the old file's
    // owner and group.
    ASSERT_EQ(chown(path.c_str(), 12345, 23456), 0);
    // chmod comes after chown because an ownership change can clear the set-group-ID bit.
    // Including 02000 makes the final 07777 check cover that bit as well.
    ASSERT_EQ(chmod(path.c_str(), 02640), 0);
    EXPECT_EQ(WriteFileAtomically(path, "new settings"), std::nullopt);
    EXPECT_EQ(folder.ReadFile("pager.txt"), "new settings");
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 12345u);
    EXPECT_EQ(info.st_gid, 23456u);
    EXPECT_EQ(info.st_mode & 07777, mode_t(02640));
}

// A user may write a file that is theirs in a folder that is not: a plain write succeeds there,
// so the save does too. The tests run as root, for whom every folder is writable: the save runs
// in a child process as the user "nobody".
TEST(AtomicFile, AFileInAFolderTheUserCannotWriteIsSavedInPlace) {
    if (geteuid() != 0) GTEST_SKIP() << "needs to become another user";
    TempProgramFolder folder;
    // The folder stays searchable by the child user but not writable by it.
    ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
    const std::string locked = folder.Path() + "/locked";
    const std::string copies = folder.Path() + "/copies";
    ASSERT_EQ(mkdir(copies.c_str(), 0777), 0);
    // chmod repeats 0777 because the process umask can strip bits from mkdir's mode, and the child
    // must be able to create its copy here.
    ASSERT_EQ(chmod(copies.c_str(), 0777), 0);
    // Owned by root with 0755, so the child user cannot create or rename entries in it.
    ASSERT_EQ(mkdir(locked.c_str(), 0755), 0);
    // Longer than the new text, so the in-place write must also cut the file short.
    folder.WriteFile("locked/pager.txt", "old settings, longer than the new");
    const std::string path = locked + "/pager.txt";
    // The child's ids own the file, so the child may write it even though it may not write the
    // folder.
    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    const pid_t child = fork();
    if (child == 0) {
        setenv("TMPDIR", copies.c_str(), 1);
        // setgid must come first, because once setuid gives up root the process may no longer
        // change its group. Exit code 3 reports that the change failed.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
        // Refused to a rename, as it was to the old save.
        const bool folderRefusesNewFiles = access(locked.c_str(), W_OK) != 0;
        // WriteFileAtomically returns an error text on failure, which tests as true and gives exit
        // code 1. _exit skips the parent's test teardown, which the forked copy would otherwise
        // run.
        _exit(!folderRefusesNewFiles ? 2 : WriteFileAtomically(path, "new settings") ? 1 : 0);
    }
    // fork returns -1 on failure, and this assertion stops the parent in that case.
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A signal or crash in the child fails here, before its exit code is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the save failed; 2: the folder was writable; 3: no user change";
    EXPECT_EQ(folder.ReadFile("locked/pager.txt"), "new settings");
    // Only pager.txt is left, so no temporary file was made in the folder the child could not
    // write.
    EXPECT_EQ(Entries(locked), std::vector<std::string>{"pager.txt"});
    EXPECT_EQ(Entries(copies), std::vector<std::string>{});
}

}  // namespace
