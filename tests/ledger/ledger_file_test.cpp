// The ledger file on a real disk: what it makes, what it refuses and leaves
// as it was, what it makes of an older file, and that a trip read again is
// kept once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ledger/ledger_file.h"
#include "ledger/ledger_schema.h"
#include "ledger/ledger_settings.h"
#include "ledger/record_marks.h"
#include "tests/ledger/ledger_testing.h"
#include "tests/support/temp_dir.h"

namespace {

using ledger_testing::Count;
using ledger_testing::Trip;
using ledger_testing::Value;
using test_support::TempDir;

// Gives -1 for a path that is not there, which no real mode can equal.
int Mode(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? static_cast<int>(status.st_mode & 07777) : -1;
}

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(LedgerFile, MakesAPrivateMarkedFile) {
    TempDir dir;
    const std::string path = dir / "data/tollvue/ledger.sqlite3";
    LedgerFile file;
    ASSERT_TRUE(file.Open(path)) << file.Failure().detail;
    EXPECT_EQ(Mode(dir / "data"), 0700);
    EXPECT_EQ(Mode(dir / "data/tollvue"), 0700);
    EXPECT_EQ(Mode(path), 0600);
    file.Close();
    EXPECT_EQ(ledger_testing::Pragma(path, "user_version"), std::to_string(ledger_schema::kVersion));
    EXPECT_EQ(ledger_testing::Pragma(path, "application_id"), std::to_string(ledger_schema::kApplicationId));
    EXPECT_EQ(ledger_testing::Pragma(path, "journal_mode"), "wal");
}

// The key is the trip as the window's duplicate rule sees it, not the
// vehicle it was read under; a barrier gate (entry = exit) is the trip
// of any record with its date, time and entry.
TEST(LedgerFile, KeepsATripOnce) {
    const LedgerRecord trip = Trip("2026-10-14", "07:52:10");
    LedgerRecord otherVehicle = trip;
    otherVehicle.vehicle = "品川300あ1234";
    otherVehicle.fee = 1;
    otherVehicle.entryName.route = "another name";
    LedgerRecord barrierAtEntry = trip;
    barrierAtEntry.exit = barrierAtEntry.entry;
    LedgerRecord otherExit = trip;
    otherExit.exit = {130, 401};
    LedgerRecord laterBarrier = Trip("2026-10-14", "09:00:00");
    laterBarrier.exit = laterBarrier.entry;
    LedgerRecord laterOtherExit = laterBarrier;
    laterOtherExit.exit = {120, 305};

    const struct {
        const char* name;
        LedgerRecord record;
        bool added;
    } cases[] = {
        {"first read", trip, true},
        {"the same trip under another vehicle", otherVehicle, false},
        {"a barrier gate with the trip's date, time and entry", barrierAtEntry, false},
        {"another exit", otherExit, true},
        {"a barrier gate of its own", laterBarrier, true},
        {"an exit after that barrier's trip", laterOtherExit, true},
        {"the barrier again", laterBarrier, false},
    };
    TempDir dir;
    LedgerFile file;
    ASSERT_TRUE(file.Open(dir / "ledger.sqlite3"));
    int expected = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<bool> added;
        ASSERT_TRUE(file.Add({&c.record, 1}, &added)) << file.Failure().detail;
        EXPECT_EQ(added, std::vector<bool>{c.added});
        expected += c.added ? 1 : 0;
    }
    file.Close();
    EXPECT_EQ(Count(dir / "ledger.sqlite3"), expected);
    // The first read keeps its vehicle and its names.
    EXPECT_EQ(Value(dir / "ledger.sqlite3", "SELECT vehicle || '/' || entry_route_name FROM records WHERE id = 1"),
              "/東浜自動車道");
}

// A trip the driver deleted (a wrong record, a private one) stays deleted
// when the card is read again: as it was, with another fee or name, or as
// the barrier gate of its entry. Other trips still come in.
TEST(LedgerFile, KeepsADeletedTripDeleted) {
    TempDir dir;
    LedgerFile file;
    ASSERT_TRUE(file.Open(dir / "ledger.sqlite3"));
    const LedgerRecord trip = Trip("2026-10-14", "07:52:10");
    const LedgerRecord other = Trip("2026-10-15", "07:52:10");
    ASSERT_TRUE(file.Add(std::vector<LedgerRecord>{trip, other}));
    std::int64_t deleted = 0;
    const std::int64_t first = 1;
    ASSERT_TRUE(DeleteRecordIds(file, {&first, 1}, deleted));
    ASSERT_EQ(deleted, 1);

    LedgerRecord readAgain = trip;
    readAgain.fee = 10;
    readAgain.entryName.gate = "another name";
    LedgerRecord barrier = trip;
    barrier.exit = barrier.entry;
    LedgerRecord otherExit = trip;
    otherExit.exit = {130, 401};
    std::vector<bool> added;
    ASSERT_TRUE(file.Add(std::vector<LedgerRecord>{trip, readAgain, barrier, otherExit}, &added));
    EXPECT_EQ(added, (std::vector<bool>{false, false, false, true}));
    file.Close();
    EXPECT_EQ(Count(dir / "ledger.sqlite3"), 2);
}

// Files the ledger must refuse and leave exactly as they are, byte for byte,
// with no journal beside them.
TEST(LedgerFile, RefusesWhatIsNoLedger) {
    struct Case {
        const char* name;
        void (*make)(const std::string& path);
        LedgerProblem problem;
    };
    const Case cases[] = {
        {"version 1 without version 1's tables",
         [](const std::string& path) {
             ledger_testing::Sql(path, {"CREATE TABLE records(a, b)", "PRAGMA user_version = 1"});
         },
         LedgerProblem::NotLedger},
        {"version 1's tables and one more",
         [](const std::string& path) {
             const std::string script = FileText(TOLLVUE_LEDGER_FIXTURES "/schema1_ledger.sql");
             ledger_testing::Sql(path, {script.c_str(), "CREATE TABLE notes(x)", "PRAGMA user_version = 1"});
         },
         LedgerProblem::NotLedger},
        {"a newer ledger",
         [](const std::string& path) {
             const std::string mark = "PRAGMA application_id = " + std::to_string(ledger_schema::kApplicationId);
             ledger_testing::Sql(path, {"CREATE TABLE records(x)", mark.c_str(), "PRAGMA user_version = 9"});
         },
         LedgerProblem::NewerVersion},
        {"another program's database",
         [](const std::string& path) { ledger_testing::Sql(path, {"CREATE TABLE contacts(name TEXT)"}); },
         LedgerProblem::NotLedger},
        {"another program's mark",
         [](const std::string& path) { ledger_testing::Sql(path, {"PRAGMA application_id = 7", "CREATE TABLE t(x)"}); },
         LedgerProblem::NotLedger},
        {"a text file",
         [](const std::string& path) { std::ofstream(path) << "日付,時間\r\n" << std::string(2000, 'x'); },
         LedgerProblem::NotLedger},
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
         LedgerProblem::CannotOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir / "ledger.sqlite3";
        c.make(path);
        const std::string before = ledger_testing::Bytes(path);
        LedgerFile file;
        EXPECT_FALSE(file.Open(path));
        EXPECT_EQ(file.Failure().problem, c.problem) << file.Failure().detail;
        EXPECT_EQ(file.Failure().file, path);
        const LedgerRecord trip = Trip("2003-01-29", "14:25:36");
        EXPECT_FALSE(file.Add({&trip, 1}));
        file.Close();
        EXPECT_EQ(ledger_testing::Bytes(path), before);
        EXPECT_NE(access((path + "-wal").c_str(), F_OK), 0);
    }
}

// A version 1 file as the earlier program made it: the same list imported
// under a vehicle and then without one (the old key held the vehicle), with
// the impossible lines it let in and two records sent.
TEST(LedgerFile, BringsAVersionOneFileUpToDate) {
    TempDir dir;
    const std::string path = dir / "ledger.sqlite3";
    const std::string script = FileText(TOLLVUE_LEDGER_FIXTURES "/schema1_ledger.sql");
    ledger_testing::Sql(path, {script.c_str(), "PRAGMA user_version = 1"});

    LedgerFile file;
    ASSERT_TRUE(file.Open(path)) << file.Failure().detail;
    EXPECT_EQ(file.Merged(), 3);
    EXPECT_EQ(file.MovedUnreadable(), 6);
    file.Close();
    EXPECT_EQ(Count(path), 3);
    EXPECT_EQ(Count(path, "unreadable"), 6);
    // The first read of each trip stays, with its vehicle, its place in
    // the order read and its sent mark; codes are numbers, a missing name
    // is no name, a barrier gate's exit is its entry.
    EXPECT_EQ(Value(path,
                    "SELECT group_concat(id || ':' || vehicle || ':' || synced || ':' || entry_route || '-' ||"
                    " exit_route || ':' || typeof(entry_route) || ':' || ifnull(entry_route_name, '-'), ' ')"
                    " FROM (SELECT * FROM records ORDER BY id)"),
              "1:品川300あ1234:1:110-120:integer:東浜自動車道 2:品川300あ1234:1:120-110:integer:湾岸線 "
              "3:品川300あ1234:0:130-130:integer:-");
    EXPECT_EQ(Value(path, "SELECT group_concat(reason, ' ') FROM (SELECT reason FROM unreadable ORDER BY id)"),
              "date time code date time code");
    EXPECT_EQ(Value(path, "SELECT length(frame) FROM records WHERE id = 1"), "27");

    ASSERT_TRUE(file.Open(path));
    EXPECT_EQ(file.Merged(), 0);
    EXPECT_EQ(ledger_testing::Pragma(path, "user_version"), std::to_string(ledger_schema::kVersion));
}

// tollvue.conf as users write it: a value is the rest of its line, as it
// stands; a line that is no setting is named.
TEST(LedgerSettings, ReadAsWritten) {
    const char* home = std::getenv("HOME");
    const struct {
        const char* text;
        const char* vehicle;
        const char* service;
        std::string path;
        std::vector<int> unread;
    } cases[] = {
        {"[ledger]\nvehicle=Truck 7; trailer 2\n", "Truck 7; trailer 2", "", DefaultLedgerPath(), {}},
        {"[ledger]\nvehicle=12\"A\n[sync]\nservice=fleet\n", "12\"A", "fleet", DefaultLedgerPath(), {}},
        {"[ledger]\r\nvehicle = back\\slash \r\npath=~/toll/l.sqlite3\r\n", "back\\slash", "",
         std::string(home != nullptr ? home : "") + "/toll/l.sqlite3", {}},
        {"\xEF\xBB\xBF[ledger]\nvehicle=品川300あ1234\n# a note\n[sync]\nservice=host=db dbname=a=b\n",
         "品川300あ1234", "host=db dbname=a=b", DefaultLedgerPath(), {}},
        {"vehicle=outside any section\n[ledger\nnot a setting\n[sync]\nservice=x\n", "", "x", DefaultLedgerPath(),
         {2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const LedgerSettings settings = ParseLedgerSettings(c.text);
        EXPECT_EQ(settings.vehicle, c.vehicle);
        EXPECT_EQ(settings.service, c.service);
        EXPECT_EQ(settings.path, c.path);
        EXPECT_EQ(settings.unreadLines, c.unread);
    }
}

}  // namespace
