// Profile files on disk.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/win32/win32.h"
#include "tests/win32/temp_folder.h"

namespace {

// Runs the profile functions on real files, in a fresh temporary folder per test, and then
// examines the disk directly: the bytes, the inode, the permissions and the number of entries
// left. The inode tells a replaced file from one left in place. The read-only folder test runs the
// same check in two ways, directly for an ordinary user and in a forked child for root, whose exit
// code carries the result back.
const std::string kSection = "\x83\x56\x83\x8A\x83\x41\x83\x8B\x92\xCA\x90\x4D\x90\xDD\x92\xE8";
const std::string kKey = "\xBC\xD8\xB1\xD9\xCE\xDF\xB0\xC4\x94\xD4\x8D\x86";

// Equal numbers before and after a write mean the file was not replaced. A replacement exists
// beside the old file until the rename, so it cannot have been given the old number.
ino_t Inode(const std::string& path) {
    struct stat status {};
    stat(path.c_str(), &status);
    return status.st_ino;
}

TEST(ProfileFile, FirstStartCreatesTheFileWithExactBytes) {
    TempFolder folder;
    const std::string path = folder / "Tollvue.ini";
    EXPECT_EQ(GetPrivateProfileIntA(kSection.c_str(), kKey.c_str(), 1, path.c_str()), 1u);

    EXPECT_TRUE(WritePrivateProfileStringA(kSection.c_str(), kKey.c_str(), "1", path.c_str()));
    EXPECT_EQ(ReadFileBytes(path), "[" + kSection + "]\r\n" + kKey + "=1\r\n");
    // The default is now 9, so a 1 can only have come from the file.
    EXPECT_EQ(GetPrivateProfileIntA(kSection.c_str(), kKey.c_str(), 9, path.c_str()), 1u);
    EXPECT_EQ(CountEntries(folder.Path()), 1u);  // no temporary file left behind
}

TEST(ProfileFile, PathsUseTheProgramsBackslashes) {
    TempFolder folder;
    const std::string windowsPath = folder.Path() + "\\Tollvue.ini";
    EXPECT_TRUE(WritePrivateProfileStringA("s", "k", "4", windowsPath.c_str()));
    // Found by its slash path, which shows that the backslash was taken as a separator and not as
    // part of a file name.
    EXPECT_EQ(ReadFileBytes(folder / "Tollvue.ini"), "[s]\r\nk=4\r\n");
    EXPECT_EQ(GetPrivateProfileIntA("s", "k", 1, windowsPath.c_str()), 4u);
}

TEST(ProfileFile, ChangeReplacesTheWholeFileAndKeepsItsPermissions) {
    TempFolder folder;
    const std::string path = folder / "Tollvue.ini";
    WriteFileBytes(path, "; keep me\n[s]\nk=1\n");
    // 0640 is neither 0600 nor 0644, the modes new files commonly get, so finding it afterwards
    // means it was carried over.
    chmod(path.c_str(), 0640);
    const ino_t before = Inode(path);

    EXPECT_TRUE(WritePrivateProfileStringA("s", "k", "2", path.c_str()));
    EXPECT_EQ(ReadFileBytes(path), "; keep me\n[s]\nk=2\n");
    // A new file renamed over the old one: a reader sees old or new, never half.
    EXPECT_NE(Inode(path), before);
    struct stat status {};
    stat(path.c_str(), &status);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    EXPECT_EQ(CountEntries(folder.Path()), 1u);
}

TEST(ProfileFile, UnchangedTextWritesNothing) {
    TempFolder folder;
    const std::string path = folder / "Tollvue.ini";
    WriteFileBytes(path, "[s]\nk=1\n");
    const ino_t before = Inode(path);
    EXPECT_TRUE(WritePrivateProfileStringA("s", "k", "1", path.c_str()));
    EXPECT_EQ(Inode(path), before);
}

TEST(ProfileFile, ReadOnlyFileIsRefusedAndKept) {
    TempFolder folder;
    const std::string path = folder / "Tollvue.ini";
    WriteFileBytes(path, "[s]\nk=1\n");
    // A rename needs write permission on the folder, not on the file it replaces, so the write has
    // to check the file's own mode to refuse this.
    chmod(path.c_str(), 0444);
    EXPECT_FALSE(WritePrivateProfileStringA("s", "k", "2", path.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(ReadFileBytes(path), "[s]\nk=1\n");
}

// Writes into a folder that refuses them: the write fails and the old file
// and the folder are as they were.
bool WriteFailsWithoutHarm(const std::string& folder) {
    // Expects a folder holding only Tollvue.ini with k=1. One write would replace that file and
    // the other would create a new one; the count of 1 also rules out a leftover temporary file.
    const std::string path = folder + "/Tollvue.ini";
    const bool refused = !WritePrivateProfileStringA("s", "k", "2", path.c_str()) &&
                         !WritePrivateProfileStringA("s", "k", "2", (folder + "/new.ini").c_str());
    return refused && ReadFileBytes(path) == "[s]\nk=1\n" && CountEntries(folder) == 1;
}

// Differs from the child's 0 and 1, so a mount that could not be set up leads to a skip and not to
// a failure.
constexpr int kCannotArrange = 77;

TEST(ProfileFile, ReadOnlyFolderFailsWithoutHarm) {
    TempFolder folder;
    if (geteuid() != 0) {
        WriteFileBytes(folder / "Tollvue.ini", "[s]\nk=1\n");
        // Without write permission the folder can still be listed and entered, which the check
        // needs.
        chmod(folder.Path().c_str(), 0555);
        EXPECT_TRUE(WriteFailsWithoutHarm(folder.Path()));
        return;
    }
    // Root writes into any folder whatever its mode; a read-only mount
    // stops it, set up in a child so the mount stays private to it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The order matters: first a mount namespace of its own, then private propagation so later
        // mounts do not spread to the parent's, and only then the tmpfs.
        const bool arranged = unshare(CLONE_NEWNS) == 0 &&
                              mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                              mount("tollvue", folder.Path().c_str(), "tmpfs", 0, nullptr) == 0;
        // _exit skips destructors and exit handlers, so the child does not run the parent's
        // clean-up.
        if (!arranged) _exit(kCannotArrange);
        // Written after the mount, which hides what the folder held before, and before the remount
        // that forbids writing.
        WriteFileBytes(folder / "Tollvue.ini", "[s]\nk=1\n");
        if (mount("none", folder.Path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) _exit(kCannotArrange);
        _exit(WriteFailsWithoutHarm(folder.Path()) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit code to interpret.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kCannotArrange) GTEST_SKIP() << "no read-only folder can be arranged for root";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ProfileFile, MissingFolderFails) {
    TempFolder folder;
    // Missing folders are not created for a write, and a read there gives the default.
    EXPECT_FALSE(WritePrivateProfileStringA("s", "k", "1", (folder / "no/such/Tollvue.ini").c_str()));
    EXPECT_EQ(GetPrivateProfileIntA("s", "k", 5, (folder / "no/such/Tollvue.ini").c_str()), 5u);
}

}  // namespace
