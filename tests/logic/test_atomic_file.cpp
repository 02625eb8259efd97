#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "session/AtomicFile.h"
#include "support/TestSupport.h"

namespace {

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

bool IsLink(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool IsPipe(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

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
    const char* name;
    std::function<void(const TempProgramFolder&)> before;
    bool written;
    const char* target;
    const char* targetAfter;  // its bytes afterwards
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
             QDir().mkpath(QString::fromStdString(f.Path() + "/kept"));
             f.WriteFile("kept/real.txt", "old");
             ASSERT_EQ(symlink("kept/real.txt", (f.Path() + "/pager.txt").c_str()), 0);
         },
         true, "kept/real.txt", "new", {"LOG", "kept", "pager.txt"}},
        {"a link to a link to a file not there yet",
         [](const TempProgramFolder& f) {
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
             f.WriteFile(".pager.txt.quenlark-tmp.Ab12Cd", "half");
             f.WriteFile(".pager.txt.quenlark-tmp.zzzzzz", "");
             f.WriteFile(".other.txt.quenlark-tmp.Ab12Cd", "another file's");
             f.WriteFile("pager.txt.Ab12Cd", "the user's");
         },
         true, "pager.txt", "new",
         {".other.txt.quenlark-tmp.Ab12Cd", "LOG", "pager.txt", "pager.txt.Ab12Cd"}},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramFolder folder;
        c.before(folder);
        const std::string path = folder.Path() + "/pager.txt";
        const bool wasLink = IsLink(path);
        const bool wasPipe = IsPipe(path);
        const std::optional<std::string> error = WriteFileAtomically(path, "new");
        EXPECT_EQ(!error.has_value(), c.written) << error.value_or("");
        if (error) {
            EXPECT_NE(error->find(c.reason), std::string::npos) << *error;
        }
        if (c.target) {
            EXPECT_EQ(folder.ReadFile(c.target), c.targetAfter);
        }
        EXPECT_EQ(IsLink(path), wasLink);
        EXPECT_EQ(IsPipe(path), wasPipe);
        EXPECT_EQ(Entries(folder.Path()), c.entries);
    }
}

TEST(AtomicFile, TheReplacementKeepsTheOldFilesPermissions) {
    TempProgramFolder folder;
    const std::string path = folder.Path() + "/pager.txt";
    folder.WriteFile("pager.txt", "old settings");
    chmod(path.c_str(), 0600);
    EXPECT_EQ(WriteFileAtomically(path, "new settings\r\n"), std::nullopt);
    EXPECT_EQ(folder.ReadFile("pager.txt"), "new settings\r\n");
    EXPECT_EQ(ModeOf(path), mode_t(0600));
}

TEST(AtomicFile, AFolderThatDoesNotExistIsReportedAndNothingIsWritten) {
    TempProgramFolder folder;
    const auto error = WriteFileAtomically(folder.Path() + "/missing/pager.txt", "x");
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(error->empty());
    EXPECT_FALSE(QDir(QString::fromStdString(folder.Path() + "/missing")).exists());
}

}  // namespace
