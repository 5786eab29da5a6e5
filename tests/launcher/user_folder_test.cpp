/*
 * Checks how the user's data folder is chosen from two directory values and how it is then made on
 * disk. The first test is a plain table of inputs and expected paths and touches no files. The
 * second works in a temporary folder and reads the resulting modes back with ModeOf.
 */
#include "launcher/user_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

TEST(UserFolder, FollowsTheBaseDirectoryRules) {
    struct Case {
        const char* xdgDataHome;
        const char* home;
        const char* expected;
    };
    // An empty or relative first value counts as unset, and a trailing slash is not doubled. With
    // no absolute home to fall back on, the result is empty.
    const Case cases[] = {
        {"/data", "/home/u", "/data/tollvue"},
        {"/data/", "/home/u", "/data/tollvue"},
        {nullptr, "/home/u", "/home/u/.local/share/tollvue"},
        {"", "/home/u/", "/home/u/.local/share/tollvue"},
        {"relative/data", "/home/u", "/home/u/.local/share/tollvue"},  // not absolute: ignored
        {nullptr, nullptr, ""},
        {nullptr, "relative", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(launcher::UserFolder(c.xdgDataHome, c.home), c.expected)
            << (c.xdgDataHome ? c.xdgDataHome : "(unset)") << ", " << (c.home ? c.home : "(unset)");
    }
}

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    // The mask keeps the permission bits and drops the file type; 0 stands for a path that cannot
    // be read.
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Made for its owner only, parents and all; what is there already is kept.
TEST(UserFolder, IsMadeForItsOwnerOnly) {
    test_support::TempDir dir;
    ASSERT_TRUE(dir.ok());
    // With no mask in force, 0700 can come only from the modes MakeUserFolder asks for.
    const mode_t oldMask = umask(0);
    std::string error;

    const std::string nested = dir / "a/b/tollvue";
    EXPECT_TRUE(launcher::MakeUserFolder(nested, error)) << error;
    EXPECT_EQ(ModeOf(dir / "a"), 0700u);
    EXPECT_EQ(ModeOf(nested), 0700u);

    ASSERT_EQ(mkdir((dir / "shared").c_str(), 0755), 0);
    EXPECT_TRUE(launcher::MakeUserFolder(dir / "shared", error)) << error;
    EXPECT_EQ(ModeOf(dir / "shared"), 0755u);

    std::ofstream(dir / "file") << "x";
    EXPECT_FALSE(launcher::MakeUserFolder(dir / "file", error));
    EXPECT_EQ(error, dir / "file" + ": not a folder");
    EXPECT_FALSE(launcher::MakeUserFolder(dir / "file/tollvue", error));
    EXPECT_NE(error.find(dir / "file/tollvue"), std::string::npos) << error;
    EXPECT_FALSE(launcher::MakeUserFolder("", error));
    umask(oldMask);
}

}  // namespace
