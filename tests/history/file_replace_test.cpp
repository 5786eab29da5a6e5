#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "history/file_replace.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text;
    char ch;
    while (in.get(ch)) text += ch;
    return text;
}

void Put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& item : fs::directory_iterator(folder)) names.insert(item.path().filename().string());
    return names;
}

const std::string kCsv = "a,b\r\nc,d\r\n";

class FileReplaceTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.ok()); }
    test_support::TempDir dir;
};

TEST_F(FileReplaceTest, WritesANewFileAndLeavesNothingElse) {
    const std::string target = dir / "out";
    EXPECT_EQ(WriteWholeFile(target.c_str(), kCsv), FileWriteResult::Written);
    EXPECT_EQ(Contents(target), kCsv);
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"out"}));
}

TEST_F(FileReplaceTest, ReplacesAnExistingFile) {
    const std::string target = dir / "history.csv";
    Put(target, std::string(1000, 'x'));
    EXPECT_EQ(WriteWholeFile(target.c_str(), kCsv), FileWriteResult::Written);
    EXPECT_EQ(Contents(target), kCsv);
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"history.csv"}));
}

TEST_F(FileReplaceTest, ReadOnlyFileIsNotOpened) {
    const std::string target = dir / "locked.csv";
    Put(target, "old");
    ASSERT_EQ(chmod(target.c_str(), 0444), 0);
    EXPECT_EQ(WriteWholeFile(target.c_str(), kCsv), FileWriteResult::OpenFailed);
    EXPECT_EQ(Contents(target), "old");
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"locked.csv"}));
}

TEST_F(FileReplaceTest, FolderThatTakesNoNewFile) {
    const std::string missing = dir / "no such folder/out.csv";
    EXPECT_EQ(WriteWholeFile(missing.c_str(), kCsv), FileWriteResult::OpenFailed);

    EXPECT_EQ(WriteWholeFile(dir.path().c_str(), kCsv), FileWriteResult::OpenFailed);  // a folder itself
}

TEST_F(FileReplaceTest, ReadOnlyFolderKeepsItsFile) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder";
    const std::string folder = dir / "sealed";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    Put(folder + "/kept.csv", "old");
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    EXPECT_EQ(WriteWholeFile((folder + "/kept.csv").c_str(), kCsv), FileWriteResult::OpenFailed);
    EXPECT_EQ(Contents(folder + "/kept.csv"), "old");
    EXPECT_EQ(Names(folder), (std::set<std::string>{"kept.csv"}));
    chmod(folder.c_str(), 0755);
}

TEST_F(FileReplaceTest, FullDeviceIsAWriteFailure) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    EXPECT_EQ(WriteWholeFile("/dev/full", kCsv), FileWriteResult::WriteFailed);
}

// In a child process: writes with a file size limit of 1 KiB, as on a disk
// that fills up, and exits 0 when the write was reported as failed.
[[noreturn]] void WriteWithSizeLimit(const std::string& target, const std::string& bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    limit.rlim_cur = 1024;
    limit.rlim_max = 1024;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::_Exit(WriteWholeFile(target.c_str(), bytes) == FileWriteResult::WriteFailed ? 0 : 1);
}

// A disk that fills up while the file is written: the old file stays whole
// and the temporary file goes. The limit is set in a child process.
TEST_F(FileReplaceTest, FailedWriteKeepsTheOldFile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string target = dir / "history.csv";
    Put(target, "old contents");
    const std::string bytes(64 * 1024, 'z');
    EXPECT_EXIT(WriteWithSizeLimit(target, bytes), testing::ExitedWithCode(0), "");
    EXPECT_EQ(Contents(target), "old contents");
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"history.csv"}));
}

}  // namespace
