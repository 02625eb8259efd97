#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "app/AtomicFile.h"
#include "support/TestSupport.h"

namespace {

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

TEST(AtomicFile, ReplacesTheContentAndKeepsTheOldFilesPermissions) {
    TempProgramFolder folder;
    const std::string path = folder.Path() + "/pager.txt";
    folder.WriteFile("pager.txt", "old settings");
    chmod(path.c_str(), 0600);
    EXPECT_EQ(WriteFileAtomically(path, "new settings\r\n"), std::nullopt);
    EXPECT_EQ(folder.ReadFile("pager.txt"), "new settings\r\n");
    EXPECT_EQ(ModeOf(path), mode_t(0600));
    // Nothing is left beside it.
    EXPECT_EQ(QDir(QString::fromStdString(folder.Path())).entryList(QDir::Files), QStringList{"pager.txt"});
}

TEST(AtomicFile, AFolderThatDoesNotExistIsReportedAndNothingIsWritten) {
    TempProgramFolder folder;
    const auto error = WriteFileAtomically(folder.Path() + "/missing/pager.txt", "x");
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(error->empty());
    EXPECT_FALSE(QDir(QString::fromStdString(folder.Path() + "/missing")).exists());
}

}  // namespace
