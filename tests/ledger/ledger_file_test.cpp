// The ledger file on a real disk: what it makes, what it refuses, and that
// a record read again is kept once.
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "ledger/fleet_sync.h"
#include "ledger/ledger_file.h"
#include "ledger/ledger_settings.h"
#include "ledger/ledger_sink.h"
#include "tests/ledger/ledger_testing.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::TempDir;

// Gives -1 for a path that is not there, which no real mode can equal.
int Mode(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? static_cast<int>(status.st_mode & 07777) : -1;
}

TEST(LedgerFile, MakesAPrivateFolderAndFile) {
    TempDir dir;
    // Neither data nor tollvue exists yet, so Open has to make both levels as well as the file.
    const std::string path = dir / "data/tollvue/ledger.sqlite3";
    LedgerFile file("make");
    ASSERT_TRUE(file.Open(QString::fromStdString(path))) << file.Failure().detail;
    EXPECT_EQ(Mode(dir / "data"), 0700);
    EXPECT_EQ(Mode(dir / "data/tollvue"), 0700);
    EXPECT_EQ(Mode(path), 0600);
    file.Close();
    EXPECT_EQ(ledger_testing::Pragma(path, "user_version"), "1");
    // SQLite stores WAL mode in the file itself, so a separate connection still sees it after the
    // ledger is closed.
    EXPECT_EQ(ledger_testing::Pragma(path, "journal_mode"), "wal");
}

TEST(LedgerFile, KeepsARecordReadAgainOnce) {
    TempDir dir;
    LedgerFile file("again");
    ASSERT_TRUE(file.Open(QString::fromStdString(dir / "ledger.sqlite3")));
    const LedgerRecord trip = ledger_testing::Trip("2003-01-29", "14:25:36");
    // Differs from trip in a route name and the fee, neither of which is part of the key.
    LedgerRecord sameTripOtherName = trip;
    sameTripOtherName.entryRouteName = "other";
    sameTripOtherName.fee = 1;
    std::vector<bool> added;
    // The vector gets one flag for each record handed in, in the same order, and starts afresh
    // with each call.
    ASSERT_TRUE(file.Add({trip, ledger_testing::Trip("2003-01-30", "08:00:00")}, "", &added));
    EXPECT_EQ(added, (std::vector<bool>{true, true}));
    // A known record is no failure: Add still returns true and only the flag says that nothing was
    // stored.
    ASSERT_TRUE(file.Add({sameTripOtherName}, "", &added));
    EXPECT_EQ(added, std::vector<bool>{false});
    // The vehicle is part of the key: another car's same trip is its own.
    ASSERT_TRUE(file.Add({trip}, "品川300あ1234", &added));
    EXPECT_EQ(added, std::vector<bool>{true});
    file.Close();
    // Two trips from the first call and one for the other vehicle; the renamed copy added nothing.
    EXPECT_EQ(ledger_testing::Count(dir / "ledger.sqlite3"), 3);
}

// Files the ledger must refuse and leave exactly as they are.
TEST(LedgerFile, RefusesWhatIsNoLedger) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        void (*make)(const std::string& path);
        LedgerProblem problem;
    };
    const Case cases[] = {
        {"newer version",
         [](const std::string& path) {
             // The table name would fit a ledger, so it is the version, 2 where a new ledger has
             // 1, that decides here.
             ledger_testing::Sql(path, {"CREATE TABLE records(x)", "PRAGMA user_version = 2"});
         },
         LedgerProblem::NewerVersion},
        {"another program's database",
         [](const std::string& path) { ledger_testing::Sql(path, {"CREATE TABLE contacts(name TEXT)"}); },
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
        // Taken after the file is made and before Open, so that any byte changed by the refusal
        // shows up in the comparison below.
        const std::string before = ledger_testing::Bytes(path);
        LedgerFile file(c.name);
        EXPECT_FALSE(file.Open(QString::fromStdString(path)));
        EXPECT_EQ(file.Failure().problem, c.problem) << file.Failure().detail;
        EXPECT_EQ(file.Failure().file, path);
        // After a refused Open the object must turn records away and not write them to the foreign
        // file.
        EXPECT_FALSE(file.Add({ledger_testing::Trip("2003-01-29", "14:25:36")}, ""));
        // Closed before comparing, so that a write delayed until closing would be caught too.
        file.Close();
        EXPECT_EQ(ledger_testing::Bytes(path), before);
        // A -wal file beside it would mean that the foreign database had been opened for writing
        // in WAL mode.
        EXPECT_FALSE(std::ifstream(path + "-wal").good());
    }
}

// tollvue.conf as users write it: UTF-8, values with commas, a relative
// home; and the server setting never carries a password through.
TEST(LedgerSettings, ReadAsWritten) {
    TempDir dir;
    // Only the first equals sign ends the key, so the service value keeps its own equals signs,
    // its space and its comma.
    std::ofstream(dir / "tollvue.conf") << "[ledger]\npath=~/toll/ledger.sqlite3\nvehicle=品川300あ1234\n"
                                           "[sync]\nservice=host=fleet.example.org dbname=a,b\n";
    const LedgerSettings settings = ReadLedgerSettings(QString::fromStdString(dir / "tollvue.conf"));
    EXPECT_EQ(settings.path.toStdString(), QDir::homePath().toStdString() + "/toll/ledger.sqlite3");
    EXPECT_EQ(settings.vehicle.toStdString(), "品川300あ1234");
    EXPECT_EQ(settings.service.toStdString(), "host=fleet.example.org dbname=a,b");

    // A single bare word is taken as a service name, so "fleet" becomes "service=fleet", while
    // connection options pass unchanged. A password in upper or lower case, even with spaces
    // around its equals sign, empties the whole result, and so does a semicolon.
    const struct {
        const char* service;
        const char* options;
    } cases[] = {
        {"fleet", "service=fleet"},
        {"host=/run/pg dbname=fleet", "host=/run/pg dbname=fleet"},
        {"fleet sslmode=disable", "fleet sslmode=disable"},
        {"host=db password=secret", ""},
        {"host=db PASSWORD = secret", ""},
        {"fleet; drop", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ServerConnectOptions(c.service).toStdString(), c.options) << c.service;
}

}  // namespace
