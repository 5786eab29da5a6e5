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
    EXPECT_TRUE(DeleteFileA(ansiPath.c_str()));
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
    EXPECT_FALSE(DeleteFileA(file.c_str()));  // read-only, as on Windows
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST(MoveFile, ReplacesAtomicallyButNeverAReadOnlyTarget) {
    TempFolder folder;
    const std::string from = folder / "new.csv";
    const std::string to = folder / "old.csv";
    WriteFileBytes(from, "new");
    WriteFileBytes(to, "old");

    EXPECT_FALSE(MoveFileExA(from.c_str(), to.c_str(), 0));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(ReadFileBytes(to), "old");

    chmod(to.c_str(), 0444);
    EXPECT_FALSE(MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(ReadFileBytes(to), "old");
    EXPECT_EQ(ReadFileBytes(from), "new");

    chmod(to.c_str(), 0644);
    EXPECT_TRUE(MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    EXPECT_EQ(ReadFileBytes(to), "new");
    EXPECT_EQ(GetFileAttributesA(from.c_str()), INVALID_FILE_ATTRIBUTES);

    EXPECT_FALSE(MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(TempFileName, CreatesAnEmptyFileOfAUniqueName) {
    TempFolder folder;
    char first[MAX_PATH] = {};
    char second[MAX_PATH] = {};
    const UINT a = GetTempFileNameA(folder.Path().c_str(), "csvfile", 0, first);
    const UINT b = GetTempFileNameA(folder.Path().c_str(), "csvfile", 0, second);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_STRNE(first, second);

    char hex[16];
    std::snprintf(hex, sizeof hex, "%X", a);
    EXPECT_EQ(std::string(first), folder.Path() + "\\csv" + hex + ".tmp");
    struct stat status {};
    ASSERT_EQ(stat((folder.Path() + "/csv" + hex + ".tmp").c_str(), &status), 0);
    EXPECT_EQ(status.st_size, 0);

    // A double-byte character counts as one of the three.
    char dbcs[MAX_PATH] = {};
    const std::string prefix = "\x83\x5C\x83\x5C\x83\x5C\x83\x5C";
    const UINT c = GetTempFileNameA(folder.Path().c_str(), prefix.c_str(), 0, dbcs);
    ASSERT_NE(c, 0u);
    std::snprintf(hex, sizeof hex, "%X", c);
    EXPECT_EQ(std::string(dbcs), folder.Path() + "\\" + prefix.substr(0, 6) + hex + ".tmp");

    EXPECT_EQ(GetTempFileNameA(folder.Path().c_str(), "x", 7, dbcs), 0u);
    EXPECT_EQ(GetTempFileNameA((folder / "missing").c_str(), "x", 0, dbcs), 0u);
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
