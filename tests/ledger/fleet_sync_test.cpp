// tollvue-ledger sync against a real PostgreSQL server (tools/pg-cluster;
// PGHOST and the rest come from the environment). Each test has a fresh
// database of its own.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ledger/ledger_file.h"
#include "ledger/ledger_writer.h"
#include "tests/ledger/ledger_testing.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using test_support::ChildLaunch;
using test_support::ChildProcess;
using test_support::ReadFile;
using test_support::TempDir;

// A query on the server; the first column of the first row as text.
std::string ServerValue(const QString& database, const QString& query) {
    // Qt keeps connections by name for the whole process, so each call takes a new name; the
    // counter is atomic so that threads cannot draw the same one.
    static std::atomic<int> serial{0};
    const QString name = QString("server-%1").arg(++serial);
    std::string value;
    {
        // The connection and its query live in this inner block because removeDatabase must not
        // run while objects still use the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", name);
        db.setDatabaseName(database);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(query) && q.next()) value = q.value(0).toString().toStdString();
            // A failure comes back as text with the prefix "error: ", which callers can tell from
            // a count. A query without rows gives an empty string.
            if (q.lastError().isValid()) value = "error: " + q.lastError().text().toStdString();
        } else {
            value = "error: " + db.lastError().text().toStdString();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return value;
}

class FleetSync : public testing::Test {
protected:
    void SetUp() override {
        const char* expected = std::getenv("TOLLVUE_TEST_POSTGRES");
        // No database name is given, so the server is reached through the defaults from the
        // environment, before the test's own database exists.
        const std::string reached = ServerValue(QString(), "SELECT 1");
        // Without a server the tests are skipped, unless the environment says "required"; then a
        // server that cannot be reached is a failure and not a silent skip.
        if (reached != "1") {
            if (expected != nullptr && std::string(expected) == "required") {
                FAIL() << "the test server was started but cannot be reached: " << reached;
            }
            GTEST_SKIP() << "no PostgreSQL server (tools/pg-cluster starts one): " << reached;
        }
        // The process id keeps parallel runs apart and the serial keeps the tests of one run
        // apart: the second test of process 4242 uses tollvue_sync_4242_2.
        database = QString("tollvue_sync_%1_%2").arg(getpid()).arg(++s_serial);
        ServerValue(QString(), "CREATE DATABASE " + database);
        // The result of CREATE DATABASE is not looked at; connecting to the new database is the
        // proof that it worked.
        ASSERT_EQ(ServerValue(database, "SELECT 1"), "1");
        std::filesystem::create_directories(folder / "config/tollvue");
        std::ofstream(folder / "config/tollvue/tollvue.conf") << "[sync]\nservice=dbname=" << database.toStdString()
                                                              << "\n";
    }
    void TearDown() override {
        // The name is still empty when SetUp skipped, so there is nothing to drop. FORCE ends
        // connections that are still open, which would otherwise make the server refuse.
        if (!database.isEmpty()) ServerValue(QString(), "DROP DATABASE IF EXISTS " + database + " WITH (FORCE)");
    }

    std::string MakeLedger(const std::string& name, const std::string& vehicle, const std::vector<LedgerRecord>& trips) {
        const std::string path = folder / name;
        LedgerFile file(QString::fromStdString(name));
        // EXPECT and not ASSERT, because googletest's fatal assertions need a function that
        // returns void.
        EXPECT_TRUE(file.Open(QString::fromStdString(path)));
        EXPECT_TRUE(file.Add(trips, QString::fromStdString(vehicle)));
        return path;
    }

    // The child finds the server through the tollvue.conf that SetUp wrote, as XDG_CONFIG_HOME
    // points to it. The name sets the output files, so runs in one test need different names.
    ChildLaunch Sync(const std::string& ledger, const std::string& name) {
        return {TOLLVUE_LEDGER_TOOL, {"sync", "--ledger", ledger}, folder.path(),
                {"XDG_CONFIG_HOME=" + folder / "config"}, folder / (name + ".out"), folder / (name + ".err")};
    }

    std::string Server(const char* query) { return ServerValue(database, query); }

    static inline int s_serial = 0;
    TempDir folder;
    QString database;
};

// Three vehicles' PCs at once on a server without tables yet: two of them
// hold the same vehicle's records (a car read on two PCs). Each record is
// on the server once, none is missing, every one is marked sent.
TEST_F(FleetSync, ThreeAtOnceLoseAndDoubleNothing) {
    // Ledgers a and c share a vehicle and overlap: trips 0 to 2999 and 1500 to 4499 make 4500
    // different records. The 3000 of b belong to another vehicle, so the server must end with
    // 7500.
    const std::string a = MakeLedger("a.sqlite3", "品川300あ1234", ledger_testing::Trips(0, 3000));
    const std::string b = MakeLedger("b.sqlite3", "多摩500す5678", ledger_testing::Trips(0, 3000));
    const std::string c = MakeLedger("c.sqlite3", "品川300あ1234", ledger_testing::Trips(1500, 3000));
    std::vector<std::unique_ptr<ChildProcess>> syncs;
    // All three are started before the first Wait, so that they run side by side and meet while
    // the tables are being made.
    for (const auto& [ledger, name] : {std::pair{a, "a"}, std::pair{b, "b"}, std::pair{c, "c"}}) {
        syncs.push_back(std::make_unique<ChildProcess>(Sync(ledger, name)));
    }
    for (std::size_t i = 0; i < syncs.size(); ++i) {
        const std::string name(1, static_cast<char>('a' + i));
        EXPECT_EQ(syncs[i]->Wait(120s), 0) << ReadFile(folder / (name + ".err"));
    }
    EXPECT_EQ(Server("SELECT count(*) FROM records"), "7500");
    // Counting distinct keys gives the same 7500 as counting rows, so no key is there twice.
    EXPECT_EQ(Server("SELECT count(*) FROM (SELECT DISTINCT vehicle, date, time, entry_route, entry_gate, exit_route,"
                     " exit_gate FROM records) AS keys"),
              "7500");
    EXPECT_EQ(Server("SELECT count(*) FROM records WHERE vehicle = '品川300あ1234'"), "4500");
    // A missing frame would not be counted either, since length of NULL equals nothing.
    EXPECT_EQ(Server("SELECT count(*) FROM records WHERE length(frame) = 27"), "7500");
    for (const std::string& ledger : {a, b, c}) {
        EXPECT_EQ(ledger_testing::Value(ledger, "SELECT count(*) FROM records WHERE synced = 0"), "0") << ledger;
    }
    // Again: nothing to send, nothing doubled.
    ChildProcess again(Sync(a, "again"));
    EXPECT_EQ(again.Wait(60s), 0);
    // Both numbers are 0 because records already marked in the ledger are not offered to the
    // server again.
    EXPECT_EQ(ReadFile(folder / "again.out"), "0 sent, 0 already on the server\n");
    EXPECT_EQ(Server("SELECT count(*) FROM records"), "7500");
}

// The server's side of the line is cut mid-sync: the sync fails with its
// code, what it marked sent is on the server, and the next sync sends the
// rest, each record once.
TEST_F(FleetSync, ServerThatGoesAwayLosesAndDoublesNothing) {
    const std::string ledger = MakeLedger("ledger.sqlite3", "", ledger_testing::Trips(0, 20000));
    ChildProcess sync(Sync(ledger, "cut"));
    bool cut = false;
    for (int i = 0; i < 3000 && !cut; ++i) {
        const std::string onServer = ServerValue(database, "SELECT count(*) FROM records");
        // Another connection sees only committed rows, so a count above 0 means part of the work
        // is done. An empty result, 0 or an error, such as a table not made yet, means try again.
        if (!onServer.empty() && onServer != "0" && onServer.rfind("error", 0) != 0) {
            // Ends the sync's connection from the server side, picked by its application name. The
            // count is 1 when one connection matched; with 0 the loop goes on.
            cut = ServerValue(database,
                              "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity"
                              " WHERE application_name = 'tollvue-ledger'") == "1";
        }
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(cut) << "the sync ended before the line could be cut";
    EXPECT_EQ(sync.Wait(60s), 4) << ReadFile(folder / "cut.err");
    EXPECT_NE(ReadFile(folder / "cut.err").find("the server"), std::string::npos) << ReadFile(folder / "cut.err");
    EXPECT_EQ(ledger_testing::Pragma(ledger, "integrity_check"), "ok");
    const int marked = std::stoi(ledger_testing::Value(ledger, "SELECT count(*) FROM records WHERE synced = 1"));
    // The server may hold more than is marked, as the line can break after a commit and before the
    // ledger is updated. The reverse would be a lost record.
    EXPECT_LE(marked, std::stoi(Server("SELECT count(*) FROM records")));
    EXPECT_LT(marked, 20000);

    // Sends everything unmarked, including records that reached the server before the cut. The
    // exact 20000 below shows that those are not stored twice.
    ChildProcess rest(Sync(ledger, "rest"));
    EXPECT_EQ(rest.Wait(120s), 0) << ReadFile(folder / "rest.err");
    EXPECT_EQ(Server("SELECT count(*) FROM records"), "20000");
    EXPECT_EQ(Server("SELECT count(DISTINCT (date, time)) FROM records"), "20000");
    EXPECT_EQ(ledger_testing::Value(ledger, "SELECT count(*) FROM records WHERE synced = 0"), "0");
}

// The reader asks for a sync at each history end, while the card's last
// records may still wait to be written: the sync sends them too.
TEST_F(FleetSync, WriterSendsTheRecordsItHolds) {
    LedgerWriter writer(QString::fromStdString(folder / "ledger.sqlite3"), "品川300あ1234", nullptr);
    std::promise<SyncResult> synced;
    bool told = false;
    writer.SetFleetServer("dbname=" + database, [&](const SyncResult& result, int) {
        // A promise can be set only once and a second call would throw, so just the first result
        // is passed on.
        if (!std::exchange(told, true)) synced.set_value(result);
    });
    for (const LedgerRecord& trip : ledger_testing::Trips(0, 3)) writer.Keep(trip);
    writer.RequestSync();
    // Taking the future after the request is fine: a result that came earlier is kept in the
    // shared state.
    std::future<SyncResult> result = synced.get_future();
    // Stops the test on a timeout, because get would otherwise wait without limit.
    ASSERT_EQ(result.wait_for(60s), std::future_status::ready);
    const SyncResult sync = result.get();
    EXPECT_FALSE(sync.ledgerFailed || sync.serverFailed) << sync.error.toStdString();
    // All three were handed over just before the request, with no wait for them to be written.
    EXPECT_EQ(sync.sent, 3);
    EXPECT_EQ(Server("SELECT count(*) FROM records WHERE vehicle = '品川300あ1234'"), "3");
}

}  // namespace
