#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <set>
#include <string>

#include "history/file_replace.h"
#include "tests/support/case_name.h"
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

constexpr uid_t kOtherUser = 65534;  // nobody
constexpr gid_t kOtherGroup = 65534;

// Writes as a user who is not root, in a child, when the test runs as root.
FileWriteResult WriteAsAUser(const std::string& path) {
    if (geteuid() != 0) return WriteWholeFile(path.c_str(), kCsv);
    const pid_t child = fork();
    if (child == 0) {
        if (setgid(kOtherGroup) != 0 || setuid(kOtherUser) != 0) _exit(100);
        _exit(static_cast<int>(WriteWholeFile(path.c_str(), kCsv)));
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) >= 100) {
        ADD_FAILURE() << "the writing child did not run";
        return FileWriteResult::Written;
    }
    return static_cast<FileWriteResult>(WEXITSTATUS(status));
}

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

// Root writes into any folder, so as root the writer is another user, who
// owns the folder and the file: only the folder's mode stands in the way.
TEST_F(FileReplaceTest, ReadOnlyFolderKeepsItsFile) {
    const std::string folder = dir / "sealed";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    Put(folder + "/kept.csv", "old");
    if (geteuid() == 0) {
        ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
        ASSERT_EQ(chown(folder.c_str(), kOtherUser, kOtherGroup), 0);
        ASSERT_EQ(chown((folder + "/kept.csv").c_str(), kOtherUser, kOtherGroup), 0);
    }
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    EXPECT_EQ(WriteAsAUser(folder + "/kept.csv"), FileWriteResult::OpenFailed);
    EXPECT_EQ(Contents(folder + "/kept.csv"), "old");
    EXPECT_EQ(Names(folder), (std::set<std::string>{"kept.csv"}));
    chmod(folder.c_str(), 0755);
}

// Only regular files are written: a device is refused as "wt" on a file
// that cannot be opened would be.
TEST_F(FileReplaceTest, FullDeviceIsNotOpened) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    EXPECT_EQ(WriteWholeFile("/dev/full", kCsv), FileWriteResult::OpenFailed);
}

// In a child process: writes with a file size limit of 1 KiB, as on a disk
// that fills up, and exits 0 when the write was reported as failed.
[[noreturn]] void WriteWithSizeLimit(const std::string& folder, const std::string& target, const std::string& bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    limit.rlim_cur = 1024;
    limit.rlim_max = 1024;
    setrlimit(RLIMIT_FSIZE, &limit);
    const bool failed = WriteWholeFile(target.c_str(), bytes) == FileWriteResult::WriteFailed;
    test_support::ExitRemoving(folder, failed ? 0 : 1);
}

// A disk that fills up while the file is written: the old file stays whole
// and the temporary file goes. The limit is set in a child process.
TEST_F(FileReplaceTest, FailedWriteKeepsTheOldFile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string target = dir / "history.csv";
    Put(target, "old contents");
    const std::string bytes(64 * 1024, 'z');
    EXPECT_EXIT(WriteWithSizeLimit(dir.path(), target, bytes), testing::ExitedWithCode(0), "");
    EXPECT_EQ(Contents(target), "old contents");
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"history.csv"}));
}

// The two writers that replace files the user names or keeps: Save's, and
// the settings file's write-back. true when the file was written.
struct Writer {
    const char* name;
    std::function<bool(const std::string& path)> write;
    std::string before;  // what the file holds first
    std::string after;   // what a write leaves in it
};

const Writer kWriters[] = {
    {"Save", [](const std::string& path) { return WriteWholeFile(path.c_str(), kCsv) == FileWriteResult::Written; },
     "old contents", kCsv},
    {"Settings", [](const std::string& path) { return WritePrivateProfileStringA("s", "k", "2", path.c_str()) != FALSE; },
     "[s]\r\nk=1\r\n", "[s]\r\nk=2\r\n"},
};

struct KeepCase {
    const char* name;
    mode_t mode;           // of the file there
    bool writersFile;      // owned by the writer; else by another user
    int links;             // the name written is a chain of this many links to it, in another folder
    bool writerIsRoot;     // root writes; else a user who is not root
    bool written;
    mode_t modeAfter;
    bool ownerKept;        // also its owner and group
};

void PrintTo(const KeepCase& c, std::ostream* os) { *os << c.name; }

class ReplaceKeepsTest : public testing::TestWithParam<KeepCase> {};

// A replaced file keeps what it was: a file the user may not write in place
// is left alone, modes and owners stay, links are written through to
// their target and stay links. Root plays both the other user and, in a
// child process, the writer who is not root.
TEST_P(ReplaceKeepsTest, ForBothWriters) {
    const KeepCase& c = GetParam();
    if (geteuid() != 0) GTEST_SKIP() << "needs root to own files for two users";
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        test_support::TempDir dir;
        ASSERT_TRUE(dir.ok());
        ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
        const std::string folder = dir / "elsewhere";
        ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
        ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
        const std::string file = folder + "/file";
        Put(file, writer.before);
        const uid_t writerUser = c.writerIsRoot ? 0 : kOtherUser;
        const uid_t owner = c.writersFile ? writerUser : (c.writerIsRoot ? kOtherUser : 0);
        ASSERT_EQ(chown(file.c_str(), owner, owner == 0 ? 0 : kOtherGroup), 0);
        ASSERT_EQ(chmod(file.c_str(), c.mode), 0);
        std::string name = file;
        for (int link = 0; link < c.links; ++link) {
            const std::string next = dir / ("link" + std::to_string(link));
            // Relative, as a user makes them.
            ASSERT_EQ(symlink(link == 0 ? "elsewhere/file" : ("link" + std::to_string(link - 1)).c_str(), next.c_str()), 0);
            name = next;
        }

        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (!c.writerIsRoot && (setgid(kOtherGroup) != 0 || setuid(kOtherUser) != 0)) _exit(3);
            _exit(writer.write(name) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.written ? 0 : 1);

        EXPECT_EQ(Contents(file), c.written ? writer.after : writer.before);
        struct stat after {};
        ASSERT_EQ(lstat(file.c_str(), &after), 0);
        EXPECT_TRUE(S_ISREG(after.st_mode));
        EXPECT_EQ(after.st_mode & 07777, c.modeAfter);
        if (c.ownerKept) {
            EXPECT_EQ(after.st_uid, owner);
            EXPECT_EQ(after.st_gid, owner == 0 ? 0u : kOtherGroup);
        }
        for (int link = 0; link < c.links; ++link) {
            struct stat status2 {};
            ASSERT_EQ(lstat((dir / ("link" + std::to_string(link))).c_str(), &status2), 0);
            EXPECT_TRUE(S_ISLNK(status2.st_mode)) << "link " << link;
        }
        EXPECT_EQ(Names(folder), (std::set<std::string>{"file"}));
    }
}

const KeepCase kKeepCases[] = {
    {"OwnPrivateFileStaysPrivate", 0600, true, 0, false, true, 0600, true},
    {"OwnFileKeepsItsGroupBits", 0640, true, 0, false, true, 0640, true},
    {"OthersFileReadableByAll", 0644, false, 0, false, false, 0644, true},
    {"OthersFileWithOnlyItsOwnersWriteBit", 0600, false, 0, false, false, 0600, true},
    {"OthersFileWritableByAll", 0666, false, 0, false, true, 0666, false},
    {"LinkToOwnFile", 0640, true, 1, false, true, 0640, true},
    {"ChainOfLinksToOwnFile", 0600, true, 3, false, true, 0600, true},
    {"LinkToOthersFile", 0644, false, 1, false, false, 0644, true},
    {"RootKeepsOwnerAndGroup", 0640, false, 0, true, true, 0640, true},
    {"RootWritesThroughALink", 0604, false, 1, true, true, 0604, true},
    {"SetUserBitGoesAsInPlace", 04755, true, 0, false, true, 0755, true},
};

INSTANTIATE_TEST_SUITE_P(Files, ReplaceKeepsTest, testing::ValuesIn(kKeepCases), CaseName());

// A FIFO, a device or a socket where the file should be, or a link to one:
// refused at once and left as it is. A write that blocked would take the
// window thread with it, so each runs in a child that a timer ends.
struct SpecialCase {
    const char* name;
    std::function<bool(const std::string& path)> make;
};

void PrintTo(const SpecialCase& c, std::ostream* os) { *os << c.name; }

class SpecialFileTest : public testing::TestWithParam<SpecialCase> {};

constexpr unsigned kSecondsAllowed = 10;

bool MakeSocket(const std::string& path) {
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path) return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) close(fd);
    return bound;
}

// Exits 0 when both writers refused the file and it is still what it was.
[[noreturn]] void WriteOntoSpecialFile(const std::string& folder, const std::string& path) {
    alarm(kSecondsAllowed);
    struct stat before {};
    lstat(path.c_str(), &before);
    int failures = 0;
    for (const Writer& writer : kWriters) {
        if (writer.write(path)) ++failures;
    }
    struct stat after {};
    if (lstat(path.c_str(), &after) != 0 || after.st_ino != before.st_ino || after.st_mode != before.st_mode) {
        ++failures;
    }
    test_support::ExitRemoving(folder, failures);
}

TEST_P(SpecialFileTest, IsRefusedWithoutBlocking) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    test_support::TempDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string path = dir / "target";
    ASSERT_TRUE(GetParam().make(path)) << std::strerror(errno);
    EXPECT_EXIT(WriteOntoSpecialFile(dir.path(), path), testing::ExitedWithCode(0), "");
}

const SpecialCase kSpecialCases[] = {
    {"Fifo", [](const std::string& path) { return mkfifo(path.c_str(), 0666) == 0; }},
    {"LinkToAFifo",
     [](const std::string& path) {
         return mkfifo((path + ".fifo").c_str(), 0666) == 0 && symlink((path + ".fifo").c_str(), path.c_str()) == 0;
     }},
    {"LinkToADevice", [](const std::string& path) { return symlink("/dev/null", path.c_str()) == 0; }},
    {"LinkToZeros", [](const std::string& path) { return symlink("/dev/zero", path.c_str()) == 0; }},
    {"Socket", MakeSocket},
    {"Folder", [](const std::string& path) { return mkdir(path.c_str(), 0777) == 0; }},
};

INSTANTIATE_TEST_SUITE_P(Kinds, SpecialFileTest, testing::ValuesIn(kSpecialCases), CaseName());

}  // namespace
