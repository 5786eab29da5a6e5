// Start-up: the settings file, and what the window is left with when the
// database or the port fails.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "serial/serial_globals.h"
#include "tests/app/app_test_support.h"
#include "tests/support/afx_testing.h"
#include "tests/support/case_name.h"
#include "tests/support/cp932.h"
#include "tests/support/pty.h"
#include "tests/support/window_session.h"

namespace {

using app_test::PortIsFree;
using test_support::Cp932;
using test_support::Utf8;

std::string Settings(const std::string& value) {
    return Cp932("[シリアル通信設定]\r\nｼﾘｱﾙﾎﾟｰﾄ番号=" + value + "\r\n");
}

std::string PortMessage(const std::string& number) {
    return Cp932("通信ポートの初期化に失敗しました。環境を確認して再起動して下さい(COM" + number +
                 ")\n通信ポートを変更する場合はINIファイルを編集して下さい");
}

// The message with its last line: the device COMn stands for, missing.
std::string MissingPortMessage(const std::string& number, int opened, const std::string& device) {
    return PortMessage(number) +
           Cp932("\nCOM" + std::to_string(opened) + " → " + device + ": シリアルポートのデバイスが見つかりません");
}

// The window after a failed start: open, with no monitor and no port.
void ExpectNothingReceives(CTollvueDialog& dialog) {
    EXPECT_TRUE(afxtest::IsVisible(&dialog));
    EXPECT_EQ(dialog.monitorStopped, TRUE);
    EXPECT_EQ(dialog.monitorThread, nullptr);
    EXPECT_EQ(g_portHandle, nullptr);
}

struct SettingsCase {
    const char* name;
    std::optional<std::string> before;  // UTF-8; none: no file
    std::string after;                  // UTF-8
    int portNumber;
};

void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }

class SettingsFileTest : public testing::TestWithParam<SettingsCase> {};

// Whatever the key holds is written back at once as the decimal form of
// the number read; everything else in the file stays as it was.
TEST_P(SettingsFileTest, IsReadAndWrittenBack) {
    const SettingsCase& c = GetParam();
    WindowSession session{app_test::SampleDatabase()};
    ASSERT_TRUE(session.ok());
    if (c.before) session.settings = Cp932(*c.before);
    int portNumber = 0;
    session.Run([&](CTollvueDialog& dialog) { portNumber = dialog.portNumber; });
    EXPECT_EQ(portNumber, c.portNumber);
    const std::string after = FileContents(session / "Tollvue.ini");
    EXPECT_EQ(after, Cp932(c.after)) << Utf8(after);
}

const std::string kOthers = "; 手で書いた注記\r\n[表示]\r\n幅=640\r\n\r\n";
const std::string kSection = "[シリアル通信設定]\r\n";
const std::string kKey = "ｼﾘｱﾙﾎﾟｰﾄ番号=";
const std::string kAfter = "速度=9600\r\n[後]\r\nz=1\r\n";

const SettingsCase kSettingsCases[] = {
    {"FirstStart", std::nullopt, kSection + kKey + "1\r\n", 1},
    {"One", kSection + kKey + "1\r\n", kSection + kKey + "1\r\n", 1},
    {"Zero", kSection + kKey + "0\r\n", kSection + kKey + "0\r\n", 0},
    {"Twelve", kSection + kKey + "12\r\n", kSection + kKey + "12\r\n", 12},
    {"LeadingZeros", kSection + kKey + "007\r\n", kSection + kKey + "7\r\n", 7},
    {"Negative", kSection + kKey + "-1\r\n", kSection + kKey + "-1\r\n", -1},
    {"NotANumber", kSection + kKey + "abc\r\n", kSection + kKey + "0\r\n", 0},
    {"OtherLinesKept", kOthers + kSection + kKey + "007\r\n" + kAfter, kOthers + kSection + kKey + "7\r\n" + kAfter,
     7},
    {"CrLineEnds", "[シリアル通信設定]\rｼﾘｱﾙﾎﾟｰﾄ番号=4\r", "[シリアル通信設定]\rｼﾘｱﾙﾎﾟｰﾄ番号=4\r", 4},
    {"LfLineEnds", "[シリアル通信設定]\nｼﾘｱﾙﾎﾟｰﾄ番号=4\n", "[シリアル通信設定]\nｼﾘｱﾙﾎﾟｰﾄ番号=4\n", 4},
};

INSTANTIATE_TEST_SUITE_P(Values, SettingsFileTest, testing::ValuesIn(kSettingsCases), CaseName());

// A settings file that cannot be written is not reported; the window
// opens on port 1 all the same.
TEST(SettingsWriteBack, FailureIsNotReported) {
    WindowSession session{app_test::SampleDatabase()};
    ASSERT_TRUE(session.ok());
    ASSERT_EQ(mkdir((session / "Tollvue.ini").c_str(), 0755), 0);
    bool visible = false;
    int portNumber = 0;
    session.Run([&](CTollvueDialog& dialog) {
        visible = afxtest::IsVisible(&dialog);
        portNumber = dialog.portNumber;
    });
    EXPECT_TRUE(visible);
    EXPECT_EQ(portNumber, 1);
    ExpectOnlyThePortBox(session);
    ASSERT_EQ(session.startupBoxes.size(), 1u);
    EXPECT_EQ(session.startupBoxes[0].text, MissingPortMessage("1", 1, session / "no-device"))
        << Utf8(session.startupBoxes[0].text);
    struct stat status {};
    ASSERT_EQ(stat((session / "Tollvue.ini").c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
}

struct PortNumberCase {
    const char* name;
    const char* setting;
    bool com1IsLive;  // COM1 is a pseudo-terminal, else a device that is not there
    const char* shownNumber;  // in the port message; null: the port opens
};

void PrintTo(const PortNumberCase& c, std::ostream* os) { *os << c.name; }

class PortNumberTest : public testing::TestWithParam<PortNumberCase> {};

// Numbers outside 1 to 9 open COM1, yet the message names the number from
// the file; a number of a port that is not there opens nothing.
TEST_P(PortNumberTest, OpensOrNamesTheSettingsNumber) {
    const PortNumberCase& c = GetParam();
    test_support::PseudoTerminal unit;
    ASSERT_TRUE(unit.ok()) << unit.error();
    WindowSession session{app_test::SampleDatabase()};
    ASSERT_TRUE(session.ok());
    session.settings = Settings(c.setting);
    if (c.com1IsLive) session.PointPort(1, unit.slavePath());
    session.PointPort(5, session / "no-such-device");

    bool opened = false;
    bool com1Free = false;
    session.Run([&](CTollvueDialog& dialog) {
        opened = g_portHandle != nullptr;
        if (c.shownNumber != nullptr) {
            ExpectNothingReceives(dialog);
            com1Free = PortIsFree(unit.slavePath());
        } else {
            EXPECT_EQ(dialog.monitorStopped, FALSE);
        }
    });
    if (c.shownNumber == nullptr) {
        EXPECT_TRUE(opened);
        EXPECT_TRUE(session.startupBoxes.empty());
    } else {
        EXPECT_FALSE(opened);
        EXPECT_TRUE(com1Free);
        ASSERT_EQ(session.startupBoxes.size(), 1u);
        const int tried = std::string(c.shownNumber) == "5" ? 5 : 1;
        const std::string device = session / (tried == 5 ? "no-such-device" : "no-device");
        EXPECT_EQ(session.startupBoxes[0].text, MissingPortMessage(c.shownNumber, tried, device))
            << Utf8(session.startupBoxes[0].text);
        EXPECT_EQ(session.startupBoxes[0].icon, static_cast<UINT>(MB_ICONERROR));
        EXPECT_EQ(session.startupBoxes[0].buttons, std::vector<int>{IDOK});
    }
    EXPECT_TRUE(session.boxes.empty());
    // Nothing was written but the value itself.
    EXPECT_EQ(FileContents(session / "Tollvue.ini"), Settings(c.setting));
}

const PortNumberCase kPortNumberCases[] = {
    {"ZeroOpensCom1", "0", true, nullptr},
    {"TenOpensCom1", "10", true, nullptr},
    {"ZeroNamedZero", "0", false, "0"},
    {"TenNamedTen", "10", false, "10"},
    {"NegativeNamedNegative", "-1", false, "-1"},
    {"MissingPortFive", "5", true, "5"},
};

INSTANTIATE_TEST_SUITE_P(Settings, PortNumberTest, testing::ValuesIn(kPortNumberCases), CaseName());

// Without the database no port is opened, though the settings were
// already read and written back.
TEST(MissingDatabase, IsReportedAndNoPortOpens) {
    test_support::PseudoTerminal unit;
    ASSERT_TRUE(unit.ok()) << unit.error();
    WindowSession session{std::nullopt};
    ASSERT_TRUE(session.ok());
    session.PointPort(1, unit.slavePath());
    bool com1Free = false;
    session.Run([&](CTollvueDialog& dialog) {
        ExpectNothingReceives(dialog);
        com1Free = PortIsFree(unit.slavePath());
    });
    EXPECT_TRUE(com1Free);
    ASSERT_EQ(session.startupBoxes.size(), 1u);
    EXPECT_EQ(session.startupBoxes[0].text,
              Cp932("ＥＴＣ路線、料金所データベースファイルのオープンに失敗しました(etcdatabase.csv)\n"
                    "環境を確認して再起動して下さい"))
        << Utf8(session.startupBoxes[0].text);
    EXPECT_EQ(session.startupBoxes[0].icon, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(session.startupBoxes[0].buttons, std::vector<int>{IDOK});
    EXPECT_TRUE(session.boxes.empty());
    EXPECT_EQ(FileContents(session / "Tollvue.ini"), Settings("1"));
}

// Tollvue.ini or etcdatabase.csv that is no regular file, or is far too
// large: start-up neither blocks nor reads it, and the window opens. The
// settings then read as a missing file would and nothing is written; the
// database is reported as not opened. Each runs in a child process that a
// timer ends, as a start that hung would never return.
struct SpecialFileCase {
    const char* name;
    const char* file;  // "Tollvue.ini" or "etcdatabase.csv"
    std::function<bool(const std::string& path)> make;
};

void PrintTo(const SpecialFileCase& c, std::ostream* os) { *os << c.name; }

class SpecialFileStartTest : public testing::TestWithParam<SpecialFileCase> {};

constexpr unsigned kSecondsAllowed = 20;
constexpr off_t kHugeFile = 65 * 1024 * 1024;

const std::string kDatabaseMessage =
    "ＥＴＣ路線、料金所データベースファイルのオープンに失敗しました(etcdatabase.csv)\n環境を確認して再起動して下さい";

[[noreturn]] void StartBesideSpecialFile(const SpecialFileCase& c) {
    alarm(kSecondsAllowed);
    int failures = 0;
    {
        WindowSession session{app_test::SampleDatabase()};
        const std::string path = session / c.file;
        unlink(path.c_str());
        if (!c.make(path)) std::_Exit(3);
        struct stat before {};
        lstat(path.c_str(), &before);
        int portNumber = 0;
        session.Run([&](CTollvueDialog& dialog) { portNumber = dialog.portNumber; });
        const bool settings = std::string(c.file) == "Tollvue.ini";
        const std::string expected = settings ? PortMessage("1") : Cp932(kDatabaseMessage);
        if (session.startupBoxes.size() != 1 || session.startupBoxes[0].text.rfind(expected, 0) != 0) {
            std::fprintf(stderr, "boxes: %zu %s\n", session.startupBoxes.size(),
                         session.startupBoxes.empty() ? "" : Utf8(session.startupBoxes[0].text).c_str());
            ++failures;
        }
        if (portNumber != 1) ++failures;
        struct stat after {};
        if (lstat(path.c_str(), &after) != 0 || after.st_ino != before.st_ino || after.st_mode != before.st_mode ||
            after.st_size != before.st_size) {
            std::fputs("the file changed\n", stderr);
            ++failures;
        }
    }
    std::_Exit(failures);
}

TEST_P(SpecialFileStartTest, OpensTheWindowAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(StartBesideSpecialFile(GetParam()), testing::ExitedWithCode(0), "");
}

bool MakeFifo(const std::string& path) { return mkfifo(path.c_str(), 0666) == 0; }
bool LinkToZeros(const std::string& path) { return symlink("/dev/zero", path.c_str()) == 0; }
// Sparse: it takes no room on the disk.
bool MakeHuge(const std::string& path) {
    std::ofstream(path).close();
    return truncate(path.c_str(), kHugeFile) == 0;
}

const SpecialFileCase kSpecialFileCases[] = {
    {"SettingsFifo", "Tollvue.ini", MakeFifo},
    {"SettingsLinkedToZeros", "Tollvue.ini", LinkToZeros},
    {"SettingsTooLarge", "Tollvue.ini", MakeHuge},
    {"DatabaseFifo", "etcdatabase.csv", MakeFifo},
    {"DatabaseLinkedToZeros", "etcdatabase.csv", LinkToZeros},
    {"DatabaseTooLarge", "etcdatabase.csv", MakeHuge},
};

INSTANTIATE_TEST_SUITE_P(Files, SpecialFileStartTest, testing::ValuesIn(kSpecialFileCases), CaseName());

}  // namespace
