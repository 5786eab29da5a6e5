#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/ansi_path.h"
#include "tests/history/history_records.h"
#include "tests/support/case_name.h"
#include "tests/support/window_session.h"

namespace {

const char kDatabase[] = "東名高速,東京,123,456\r\n名神高速,小牧,321,654\r\n首都高速,箱崎,1,2\r\n";

const HistoryRecord kTrip = Decoded("20030129", "142536", "123", "456", "321", "654", "900");
const HistoryRecord kUTurn = Decoded("20030201", "101010", "001", "002", "001", "002", "150");
const HistoryRecord kUnknown = Decoded("20031231", "235959", "777", "888", "999", "111", "0");

const char kHeader[] =
    "日付,時間,(入口)路線名称,(入口)路線番号,(入口)料金所名称,(入口)料金所番号,"
    "(出口)路線名称,(出口)路線番号,(出口)料金所名称,(出口)料金所番号,料金\r\n";
const char kThreeRecords[] =
    "2003年01月29日,14時25分36秒,東名高速,123,東京,456,名神高速,321,小牧,654,900\r\n"
    "2003年02月01日,10時10分10秒,首都高速,001,箱崎,002,,,,,150\r\n"
    "2003年12月31日,23時59分59秒,NONE,777,NONE,888,NONE,999,NONE,111,0\r\n";

const char kSaved[] = "保存しました";
const char kOpenFailed[] = "ファイルオープンに失敗しました";
const char kWriteFailed[] = "ファイルの書き込みに失敗しました\n保存先の空き容量を確認して下さい";

void AddThree(CTollvueDialog& dialog) {
    for (const HistoryRecord& record : {kTrip, kUTurn, kUnknown}) dialog.AddHistoryRecord(record);
}

class HistorySaveTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(session.ok()); }
    void TearDown() override { ExpectOnlyThePortBox(session); }

    // The one box the save showed.
    void ExpectBox(const char* text, UINT icon) {
        ASSERT_EQ(session.boxes.size(), 1u);
        EXPECT_EQ(session.boxes[0].text, text);
        EXPECT_EQ(session.boxes[0].icon, icon);
        EXPECT_EQ(session.boxes[0].buttons, std::vector<int>{IDOK});
    }

    WindowSession session{std::string(kDatabase)};
};

TEST_F(HistorySaveTest, EmptyTableShowsNoDialog) {
    session.Run([](CTollvueDialog& dialog) { Command(dialog, IDC_SAVE); });
    EXPECT_TRUE(session.fileDialogNames.empty());
    ExpectBox("保存する情報がありません", MB_ICONEXCLAMATION);
}

TEST_F(HistorySaveTest, CancelWritesNothing) {
    session.fileNames = {std::nullopt};
    session.Run([](CTollvueDialog& dialog) {
        AddThree(dialog);
        const auto before = FolderNames(".");
        Command(dialog, IDC_SAVE);
        EXPECT_EQ(FolderNames("."), before);
    });
    EXPECT_EQ(session.fileDialogNames, std::vector<std::string>{"*.csv"});
    EXPECT_TRUE(session.boxes.empty());
}

// Names before numbers whatever the list shows; the name is used as typed.
TEST_F(HistorySaveTest, WritesHeaderAndRecordsAsTyped) {
    session.fileNames = {"history"};
    session.Run([](CTollvueDialog& dialog) {
        AddThree(dialog);
        Command(dialog, IDC_CONVERT);
        Command(dialog, IDC_SAVE);
        // Saving changes nothing in the window.
        EXPECT_EQ(ListRows(dialog).size(), 3u);
        EXPECT_EQ(ListRows(dialog)[0][3], "123");
    });
    EXPECT_EQ(FileContents(session / "history"), std::string(kHeader) + kThreeRecords);
    EXPECT_EQ(FileContents(session / "history.csv"), "");
    ExpectBox(kSaved, MB_ICONINFORMATION);
}

// The file holds what the table holds when the dialog closes.
TEST_F(HistorySaveTest, RecordArrivingDuringTheDialogIsSaved) {
    session.fileNames = {"during.csv"};
    session.Run([this](CTollvueDialog& dialog) {
        dialog.AddHistoryRecord(kTrip);
        dialog.AddHistoryRecord(kUTurn);
        session.onFileDialog = [&dialog] { dialog.AddHistoryRecord(kUnknown); };
        Command(dialog, IDC_SAVE);
    });
    EXPECT_EQ(FileContents(session / "during.csv"), std::string(kHeader) + kThreeRecords);
    ExpectBox(kSaved, MB_ICONINFORMATION);
}

TEST_F(HistorySaveTest, ReplacesAnExistingFileWithoutAsking) {
    std::ofstream(session / "old.csv") << std::string(5000, 'x');
    session.fileNames = {"old.csv"};
    session.Run([](CTollvueDialog& dialog) {
        AddThree(dialog);
        Command(dialog, IDC_SAVE);
    });
    EXPECT_EQ(FileContents(session / "old.csv"), std::string(kHeader) + kThreeRecords);
    ExpectBox(kSaved, MB_ICONINFORMATION);
}

TEST_F(HistorySaveTest, OneHundredAndOneRecords) {
    session.fileNames = {"many.csv"};
    session.Run([](CTollvueDialog& dialog) {
        char time[8];
        for (int i = 0; i < 101; ++i) {
            std::snprintf(time, sizeof time, "%06d", i);
            HistoryRecord record = kTrip;
            record.time = time;
            dialog.AddHistoryRecord(record);
        }
        Command(dialog, IDC_SAVE);
    });
    const std::string file = FileContents(session / "many.csv");
    std::size_t lines = 0;
    for (std::size_t at = file.find("\r\n"); at != std::string::npos; at = file.find("\r\n", at + 2)) ++lines;
    EXPECT_EQ(lines, 102u);
    EXPECT_EQ(file.substr(file.size() - 2), "\r\n");
    EXPECT_EQ(std::string(file).find('\n'), std::string(file).find("\r\n") + 1);
    EXPECT_NE(file.find("2003年01月29日,00時01分00秒,東名高速,123,東京,456,名神高速,321,小牧,654,900\r\n"),
              std::string::npos);
    ExpectBox(kSaved, MB_ICONINFORMATION);
}

TEST_F(HistorySaveTest, ReadOnlyTargetIsKept) {
    const std::string target = session / "locked.csv";
    std::ofstream(target) << "old";
    ASSERT_EQ(chmod(target.c_str(), 0444), 0);
    session.fileNames = {"locked.csv"};
    session.Run([](CTollvueDialog& dialog) {
        AddThree(dialog);
        const auto before = FolderNames(".");
        Command(dialog, IDC_SAVE);
        EXPECT_EQ(FolderNames("."), before);
    });
    EXPECT_EQ(FileContents(target), "old");
    ExpectBox(kOpenFailed, MB_ICONERROR);
}

// Only regular files are saved into: a device is refused as a file that
// cannot be opened.
TEST_F(HistorySaveTest, FullDeviceIsRefused) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    session.fileNames = {"/dev/full"};
    session.Run([](CTollvueDialog& dialog) {
        AddThree(dialog);
        Command(dialog, IDC_SAVE);
    });
    ExpectBox(kOpenFailed, MB_ICONERROR);
}

// In a child process: the disk fills up (a 1 KiB file size limit) while an
// existing file is replaced. Exits 0 when the write failure was reported,
// the old file is whole and no temporary file is left.
[[noreturn]] void SaveOnFullDisk() {
    int failures = 0;
    {
        WindowSession child{std::string(kDatabase)};
        const std::string target = child / "kept.csv";
        std::ofstream(target) << "old";
        child.fileNames = {"kept.csv"};
        std::vector<std::string> before;
        child.Run([&](CTollvueDialog& dialog) {
            before = FolderNames(".");
            for (int i = 0; i < 40; ++i) {
                char time[8];
                std::snprintf(time, sizeof time, "%06d", i);
                HistoryRecord record = kTrip;
                record.time = time;
                dialog.AddHistoryRecord(record);
            }
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            limit.rlim_cur = 1024;
            limit.rlim_max = RLIM_INFINITY;
            setrlimit(RLIMIT_FSIZE, &limit);
            Command(dialog, IDC_SAVE);
        });
        if (child.boxes.size() != 1 || child.boxes[0].text != kWriteFailed) ++failures;
        if (FileContents(target) != "old") ++failures;
        if (FolderNames(child.folder()) != before) ++failures;
    }
    std::_Exit(failures);
}

// Not in the fixture: the child process ends without tearing one down.
TEST(HistorySave, FullDiskKeepsTheOldFile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(SaveOnFullDisk(), testing::ExitedWithCode(0), "");
}

std::string Native(std::u8string_view name) { return std::string(name.begin(), name.end()); }

// Every file and folder below a folder, by path relative to it.
std::set<std::string> Tree(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
        names.insert(std::filesystem::relative(item.path(), folder).string());
    }
    return names;
}

struct PathCase {
    const char* name;
    std::vector<std::string> folders;  // made first, relative to the session's folder
    std::vector<std::pair<std::string, std::string>> files;  // made next, and kept as they are
    std::string current;      // the folder to save from; empty: the session's
    bool currentGone;         // it is deleted before the Save
    std::string typed;        // the name typed into the dialog
    std::string written;      // the file that must hold the list; empty: none
    const char* box;
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class SavePathTest : public testing::TestWithParam<PathCase> {};

// Save writes exactly the file the user chose, whatever its characters and
// up to the system's limits, or says it could not open it; nothing else
// appears anywhere.
TEST_P(SavePathTest, WritesExactlyTheChosenFileOrSaysWhyNot) {
    const PathCase& c = GetParam();
    WindowSession session{std::string(kDatabase)};
    ASSERT_TRUE(session.ok());
    for (const std::string& folder : c.folders) ASSERT_TRUE(std::filesystem::create_directory(session / folder));
    for (const auto& [name, bytes] : c.files) std::ofstream(session / name) << bytes;
    // A bare name saved where no folder is must not land elsewhere: at the
    // root, or in a folder the file dialog went to before.
    std::vector<std::string> elsewhere;
    for (const std::string& folder : {std::string(), std::filesystem::path(session.folder()).parent_path().string()}) {
        const std::string path = folder + "/" + c.typed;
        if (access(path.c_str(), F_OK) != 0) elsewhere.push_back(path);
    }

    // Typed as the user would; the program gets it in the file dialog's form.
    session.fileNames = {win32::AnsiPathFromPosix(c.typed)};
    std::set<std::string> before;
    session.Run([&](CTollvueDialog& dialog) {
        AddThree(dialog);
        before = Tree(session.folder());
        if (!c.current.empty()) {
            ASSERT_EQ(chdir((session / c.current).c_str()), 0);
        }
        if (c.currentGone) {
            ASSERT_EQ(rmdir((session / c.current).c_str()), 0);
        }
        Command(dialog, IDC_SAVE);
    });

    ASSERT_EQ(session.boxes.size(), 1u);
    EXPECT_EQ(session.boxes[0].text, c.box);
    std::set<std::string> expected = before;
    if (c.currentGone) expected.erase(c.current);
    if (!c.written.empty()) {
        expected.insert(c.written);
        EXPECT_EQ(FileContents(session / c.written), std::string(kHeader) + kThreeRecords);
    }
    EXPECT_EQ(Tree(session.folder()), expected);
    for (const auto& [name, bytes] : c.files) EXPECT_EQ(FileContents(session / name), bytes) << name;
    for (const std::string& path : elsewhere) {
        if (access(path.c_str(), F_OK) != 0) continue;
        ADD_FAILURE() << "written elsewhere: " << path;
        unlink(path.c_str());
    }
}

const std::string kLongFolder(250, 'f');
const std::string kLongName = std::string(250, 'n') + ".csv";
// 86 characters of three bytes each: 258 bytes, more than a name may have.
std::string TooLongName() {
    std::string name;
    for (int i = 0; i < 86; ++i) name += Native(u8"あ");
    return name;
}

const PathCase kPathCases[] = {
    {"Emoji", {}, {}, "", false, Native(u8"旅行😀.csv"), Native(u8"旅行😀.csv"), kSaved},
    {"HangulBesideHangul", {}, {{Native(u8"한국.csv"), "first export"}}, "", false, Native(u8"서울.csv"),
     Native(u8"서울.csv"), kSaved},
    // Code page 932 has the yen sign as the backslash's byte.
    {"YenSign", {}, {}, "", false, Native(u8"¥.csv"), Native(u8"¥.csv"), kSaved},
    // Code page 932 has one byte pair for the wave dash and the full-width tilde.
    {"WaveDash", {}, {{Native(u8"～.csv"), "kept"}}, "", false, Native(u8"〜.csv"), Native(u8"〜.csv"), kSaved},
    {"IntoAHangulFolder", {Native(u8"서울")}, {}, "", false, Native(u8"서울/trip.csv"), Native(u8"서울/trip.csv"),
     kSaved},
    {"FromAHangulCurrentFolder", {Native(u8"서울")}, {}, Native(u8"서울"), false, "trip.csv",
     Native(u8"서울/trip.csv"), kSaved},
    {"IntoALongFolder", {kLongFolder}, {}, "", false, kLongFolder + "/trip.csv", kLongFolder + "/trip.csv", kSaved},
    {"LongName", {}, {}, "", false, kLongName, kLongName, kSaved},
    {"NameTooLongForTheFileSystem", {}, {}, "", false, TooLongName(), "", kOpenFailed},
    {"CurrentFolderDeleted", {"gone"}, {}, "gone", true, "tollvue-lost-save.csv", "", kOpenFailed},
};

INSTANTIATE_TEST_SUITE_P(Names, SavePathTest, testing::ValuesIn(kPathCases), CaseName());

struct SpecialTargetCase {
    const char* name;
    std::function<bool(const std::string& path)> make;
};

void PrintTo(const SpecialTargetCase& c, std::ostream* os) { *os << c.name; }

class SaveSpecialTargetTest : public testing::TestWithParam<SpecialTargetCase> {};

constexpr unsigned kSecondsAllowed = 20;

// In a child process that a timer ends, since a Save that blocked would
// never return: saves onto "target" and exits 0 when the open failure was
// shown at once and the target is as it was.
[[noreturn]] void SaveOntoSpecialTarget(const SpecialTargetCase& c) {
    alarm(kSecondsAllowed);
    int failures = 0;
    {
        WindowSession child{std::string(kDatabase)};
        const std::string target = child / "target";
        if (!c.make(target)) std::_Exit(3);
        struct stat before {};
        lstat(target.c_str(), &before);
        child.fileNames = {"target"};
        child.Run([](CTollvueDialog& dialog) {
            AddThree(dialog);
            Command(dialog, IDC_SAVE);
        });
        if (child.boxes.size() != 1 || child.boxes[0].text != kOpenFailed) {
            std::fprintf(stderr, "boxes: %zu\n", child.boxes.size());
            ++failures;
        }
        struct stat after {};
        if (lstat(target.c_str(), &after) != 0 || after.st_ino != before.st_ino || after.st_mode != before.st_mode) {
            std::fputs("the target changed\n", stderr);
            ++failures;
        }
    }
    std::_Exit(failures);
}

TEST_P(SaveSpecialTargetTest, IsRefusedAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(SaveOntoSpecialTarget(GetParam()), testing::ExitedWithCode(0), "");
}

const SpecialTargetCase kSpecialTargets[] = {
    {"Fifo", [](const std::string& path) { return mkfifo(path.c_str(), 0666) == 0; }},
    {"LinkToAFifo",
     [](const std::string& path) {
         return mkfifo((path + ".fifo").c_str(), 0666) == 0 && symlink((path + ".fifo").c_str(), path.c_str()) == 0;
     }},
    {"LinkToADevice", [](const std::string& path) { return symlink("/dev/null", path.c_str()) == 0; }},
};

INSTANTIATE_TEST_SUITE_P(Kinds, SaveSpecialTargetTest, testing::ValuesIn(kSpecialTargets), CaseName());

}  // namespace
