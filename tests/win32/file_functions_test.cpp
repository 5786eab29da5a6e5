// The current directory and files by code page 932 path.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/win32/win32.h"
#include "tests/win32/temp_folder.h"

namespace {

// "ソ表": both second bytes in code page 932 are 0x5C, the backslash.
const std::string kTrapUtf8 = "\xE3\x82\xBD\xE8\xA1\xA8";
const std::string kTrapCp932 = "\x83\x5C\x95\x5C";

class InFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(getcwd(m_previous, sizeof m_previous), nullptr);
        m_inside = m_folder / kTrapUtf8;
        ASSERT_EQ(mkdir(m_inside.c_str(), 0755), 0);
        ASSERT_EQ(chdir(m_inside.c_str()), 0);
    }
    void TearDown() override { ASSERT_EQ(chdir(m_previous), 0); }

    // The folder as the program names it, in code page 932.
    std::string AnsiFolder() const { return m_folder.Path() + "/" + kTrapCp932; }

    TempFolder m_folder;
    std::string m_inside;
    char m_previous[PATH_MAX] = {};
};

TEST_F(InFolder, CurrentDirectoryComesInCodePage932) {
    const std::string expected = AnsiFolder();
    char buffer[MAX_PATH];
    EXPECT_EQ(GetCurrentDirectoryA(sizeof buffer, buffer), expected.size());
    EXPECT_EQ(std::string(buffer), expected);

    // Exactly large enough: the text and its terminator.
    std::string exact(expected.size() + 1, 'x');
    EXPECT_EQ(GetCurrentDirectoryA(static_cast<DWORD>(exact.size()), exact.data()), expected.size());

    // One byte short: the size needed, and the buffer untouched.
    std::string shortBuffer(expected.size(), 'x');
    EXPECT_EQ(GetCurrentDirectoryA(static_cast<DWORD>(shortBuffer.size()), shortBuffer.data()), expected.size() + 1);
    EXPECT_EQ(shortBuffer, std::string(expected.size(), 'x'));
}

TEST_F(InFolder, PathsAreConvertedBeforeBackslashesBecomeSlashes) {
    const std::string ansiPath = AnsiFolder() + "\\" + kTrapCp932 + ".csv";
    std::FILE* file = OpenAnsiFile(ansiPath.c_str(), "wt");
    ASSERT_NE(file, nullptr);
    std::fputs("a\n", file);
    std::fclose(file);
    EXPECT_EQ(ReadFileBytes(m_inside + "/" + kTrapUtf8 + ".csv"), "a\n");

    EXPECT_EQ(GetFileAttributesA(ansiPath.c_str()), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(GetFileAttributesA(AnsiFolder().c_str()), FILE_ATTRIBUTE_DIRECTORY);
    ASSERT_EQ(unlink((m_inside + "/" + kTrapUtf8 + ".csv").c_str()), 0);
    EXPECT_EQ(GetFileAttributesA(ansiPath.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(OpenAnsiFile(ansiPath.c_str(), "rb"), nullptr);
}

TEST(FileAttributes, TellKindAndReadOnly) {
    TempFolder folder;
    const std::string file = folder / "file";
    WriteFileBytes(file, "x");
    EXPECT_EQ(GetFileAttributesA(file.c_str()), FILE_ATTRIBUTE_NORMAL);
    chmod(file.c_str(), 0444);
    EXPECT_EQ(GetFileAttributesA(file.c_str()), FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(GetFileAttributesA("/dev/null"), FILE_ATTRIBUTE_DEVICE);
}

// A folder whose name code page 932 cannot spell, or spells only as
// another character, is still found: as the current directory and by the
// file functions given a path in it.
TEST(NativeNames, NameTheirOwnFileThroughEveryFunction) {
    struct Case {
        const char* name;
        std::string native;
        bool plainCodePage;  // the path is ordinary code page 932 text
    };
    const Case cases[] = {
        {"Hangul", "\xEC\x84\x9C\xEC\x9A\xB8", false},
        {"Emoji", "\xE6\x97\x85\xE8\xA1\x8C\xF0\x9F\x98\x80", false},
        {"YenSign", "\xC2\xA5", false},                // code page 932 gives the backslash's byte
        {"WaveDash", "\xE3\x80\x9C", false},           // code page 932 gives the full-width tilde
        {"BackslashInAName", "a\\b", false},
        {"BytesThatAreNoUtf8", "\xFF\xFE\x80", false},
        {"Japanese", kTrapUtf8, true},
        {"Ascii", "plain", true},
    };
    char previous[PATH_MAX] = {};
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string inside = folder / c.native;
        ASSERT_EQ(mkdir(inside.c_str(), 0755), 0);
        ASSERT_EQ(chdir(inside.c_str()), 0);
        char current[PATH_MAX] = {};
        const DWORD length = GetCurrentDirectoryA(sizeof current, current);
        ASSERT_EQ(chdir(previous), 0);
        ASSERT_GT(length, 0u);
        const std::string ansi(current, length);
        EXPECT_EQ(ansi.find("\x85") == std::string::npos && ansi.find("\x86") == std::string::npos, c.plainCodePage);

        EXPECT_EQ(GetFileAttributesA(ansi.c_str()), FILE_ATTRIBUTE_DIRECTORY);
        std::FILE* file = OpenAnsiFile((ansi + "\\a.csv").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("a", file);
        std::fclose(file);
        EXPECT_EQ(ReadFileBytes(inside + "/a.csv"), "a");
        EXPECT_TRUE(ReplaceAnsiFile((ansi + "/b.csv").c_str(), "b", 1));
        EXPECT_EQ(ReadFileBytes(inside + "/b.csv"), "b");
        EXPECT_TRUE(WritePrivateProfileStringA("s", "k", "3", (ansi + "\\c.ini").c_str()));
        EXPECT_EQ(GetPrivateProfileIntA("s", "k", 1, (ansi + "\\c.ini").c_str()), 3u);
        EXPECT_EQ(CountEntries(inside), 3u);
    }
}

}  // namespace
