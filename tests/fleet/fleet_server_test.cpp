// The sync and the server's tables against the real server: counts that
// are what the server committed, tables of another shape refused, a
// record the server refuses skipped, a connection cut after COMMIT, and
// many vehicles at once.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <thread>

#include "ledger/fleet_admin.h"
#include "ledger/fleet_sync.h"
#include "ledger/ledger_file.h"
#include "tests/fleet/fleet_testing.h"
#include "tests/fleet/tcp_relay.h"

namespace fleet_testing {
namespace {

SyncReport Sync(const std::string& ledger, const std::string& setting, int batch = 5000) {
    LedgerFile file;
    EXPECT_TRUE(file.Open(ledger, LedgerFile::Mode::Existing)) << file.Failure().detail;
    SyncOptions options;
    options.batch = batch;
    return SyncLedger(file, setting, options);
}

class FleetSync : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        db->Init();
        login = db->AddVehicle("品川300あ1234");
    }
    std::string Count(const std::string& where = "") const {
        return db->Sql("SELECT count(*) FROM tollvue.records" + where);
    }

    std::string login;
    const std::string vehicle = "品川300あ1234";
};

TEST_F(FleetSync, SendsWhatIsUnsentAndCountsWhatTheServerCommitted) {
    const std::string ledger = folder / "ledger.sqlite3";
    MakeLedger(ledger, Trips(0, 1200, vehicle));
    const SyncReport first = Sync(ledger, db->Setting(login), 500);
    ASSERT_EQ(first.outcome, SyncOutcome::Done) << first.detail;
    EXPECT_EQ(first.vehicle, vehicle);
    EXPECT_EQ(first.sent, 1200);
    EXPECT_EQ(first.alreadyThere, 0);
    EXPECT_EQ(Unsent(ledger), 0);
    EXPECT_EQ(Count(), "1200");

    const SyncReport again = Sync(ledger, db->Setting(login));
    EXPECT_TRUE(again.Complete()) << again.detail;
    EXPECT_EQ(again.sent + again.alreadyThere, 0);

    // Another PC of the same vehicle holding some of the same records.
    const std::string other = folder / "other.sqlite3";
    MakeLedger(other, Trips(1000, 300, vehicle));
    const SyncReport overlap = Sync(other, db->Setting(login));
    EXPECT_EQ(overlap.sent, 100);
    EXPECT_EQ(overlap.alreadyThere, 200);
    EXPECT_EQ(Count(), "1300");
    // What the server keeps is what the ledger read.
    EXPECT_EQ(db->Sql("SELECT entry_gate_name || '|' || COALESCE(exit_route_name, 'NULL') || '|' || fee || '|' ||"
                      " date || ' ' || time || '|' || read_at || '|' || encode(frame, 'hex') FROM tollvue.records"
                      " WHERE entry_gate = 1 AND exit_gate = 7 AND fee = 101"),
              "入口1|東名高速|101|2026-01-01 00:01:01|2026-12-01 00:00:01+00|0102030405060708090a0b0c0d0e0f10111213141516171819"
              "1a1b");
}

TEST_F(FleetSync, ABatchCutAfterCommitIsFoundThereNextTime) {
    const std::string ledger = folder / "ledger.sqlite3";
    MakeLedger(ledger, Trips(0, 1000, vehicle));
    TcpRelay relay(TestDatabase::SocketPath());
    relay.CutAfter("COMMIT");
    const SyncReport cut = Sync(ledger, db->RelaySetting(relay.Port(), login), 400);
    EXPECT_EQ(cut.outcome, SyncOutcome::ServerFailed);
    EXPECT_EQ(cut.sent, 0);
    EXPECT_EQ(Unsent(ledger), 1000);  // nothing marked without the server's word
    EXPECT_EQ(Count(), "400");       // and yet the server committed the first batch

    const SyncReport next = Sync(ledger, db->Setting(login), 400);
    ASSERT_EQ(next.outcome, SyncOutcome::Done) << next.detail;
    EXPECT_EQ(next.sent, 600);
    EXPECT_EQ(next.alreadyThere, 400);
    EXPECT_EQ(Unsent(ledger), 0);
    EXPECT_EQ(Count(), "1000");
}

// The file cannot be marked (another program holds it): what the server
// committed is still what is told, and the next sync finds it there.
TEST_F(FleetSync, CountsWhatTheServerCommittedWhenTheFileCannotBeMarked) {
    const std::string ledger = folder / "ledger.sqlite3";
    MakeLedger(ledger, Trips(0, 1000, vehicle));
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(ledger.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const SyncReport held = Sync(ledger, db->Setting(login), 400);
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_EQ(held.outcome, SyncOutcome::LedgerFailed);
    EXPECT_EQ(held.sent, 400);
    EXPECT_EQ(held.unmarked, 400);
    EXPECT_EQ(Count(), "400");
    EXPECT_EQ(Unsent(ledger), 1000);

    const SyncReport next = Sync(ledger, db->Setting(login), 400);
    EXPECT_EQ(next.outcome, SyncOutcome::Done) << next.detail;
    EXPECT_EQ(next.sent, 600);
    EXPECT_EQ(next.alreadyThere, 400);
    EXPECT_EQ(Unsent(ledger), 0);
}

struct WrongTable {
    const char* change;
    const char* said;  // a part of the message
};

// Each shape the server's table must not have: refused before anything is
// sent, with a message that says what differs, and nothing marked.
TEST_F(FleetSync, RefusesATableOfAnotherShape) {
    const WrongTable cases[] = {
        {"ALTER TABLE tollvue.records DROP CONSTRAINT records_key", "no unique key on (vehicle, date"},
        {"ALTER TABLE tollvue.records DROP CONSTRAINT records_key;"
         " ALTER TABLE tollvue.records ADD UNIQUE (date, time, entry_route, entry_gate, exit_route, exit_gate)",
         "unique key on (date,entry_gate,entry_route,exit_gate,exit_route,time)"},
        {"CREATE UNIQUE INDEX narrower ON tollvue.records(date, time, entry_route, entry_gate)",
         "unique key on (date,entry_gate,entry_route,time)"},
        {"ALTER TABLE tollvue.records DROP CONSTRAINT records_key; ALTER TABLE tollvue.records ADD UNIQUE"
         " (vehicle, date, time, entry_route, entry_gate, exit_route, exit_gate) DEFERRABLE INITIALLY DEFERRED",
         ", deferred"},
        {"CREATE UNIQUE INDEX partial_key ON tollvue.records(vehicle, date, time, entry_route, entry_gate, exit_route,"
         " exit_gate) WHERE fee > 0",
         "with a condition"},
        {"ALTER TABLE tollvue.records DROP CONSTRAINT records_fee_check, ALTER COLUMN fee TYPE text",
         "tollvue.records.fee is text, not integer"},
        {"ALTER TABLE tollvue.records ALTER COLUMN date TYPE text", "tollvue.records.date is text, not date"},
        {"ALTER TABLE tollvue.records ALTER COLUMN read_at TYPE timestamp",
         "read_at is timestamp without time zone, not timestamp with time zone"},
        {"ALTER TABLE tollvue.records DROP COLUMN device", "has no column device"},
        {"ALTER TABLE tollvue.records DROP COLUMN marked_at", "has no column marked_at"},
        {"ALTER TABLE tollvue.records ADD COLUMN extra integer", "a column extra this version does not know"},
        {"ALTER TABLE tollvue.records ALTER COLUMN vehicle DROP NOT NULL", "tollvue.records.vehicle allows NULL"},
        {"ALTER TABLE tollvue.records ALTER COLUMN device TYPE text COLLATE \"POSIX\"",
         "device is collated \"POSIX\", not \"C\""},
        {"ALTER TABLE tollvue.records ALTER COLUMN received_at DROP DEFAULT", "received_at has no default"},
        {"ALTER TABLE tollvue.records DISABLE ROW LEVEL SECURITY", "row-level security off"},
        {"DROP TABLE tollvue.records", "there is no table tollvue.records"},
        {"ALTER TABLE tollvue.vehicle_logins ALTER COLUMN vehicle DROP NOT NULL", "vehicle_logins.vehicle allows NULL"},
    };
    const std::string ledger = folder / "ledger.sqlite3";
    MakeLedger(ledger, Trips(0, 20, vehicle));
    for (const WrongTable& c : cases) {
        TestDatabase server;
        server.Init();
        const std::string own = server.AddVehicle(vehicle);
        ASSERT_EQ(server.Sql(c.change), "") << c.change;
        const SyncReport report = Sync(ledger, server.Setting(own));
        EXPECT_EQ(report.outcome, SyncOutcome::TableRefused) << c.change << ": " << report.detail;
        EXPECT_NE(report.detail.find(c.said), std::string::npos) << c.change << ": " << report.detail;
        EXPECT_EQ(report.sent, 0) << c.change;
        EXPECT_EQ(Unsent(ledger), 20) << c.change;
        const std::string held = server.Sql("SELECT count(*) FROM tollvue.records");
        EXPECT_TRUE(held == "0" || held.rfind("error:", 0) == 0) << c.change << ": " << held;
    }
}

// A database in another encoding than UTF-8 cannot hold every name: the
// fleet's tables are never made there.
TEST_F(FleetSync, ADatabaseThatCannotHoldEveryNameIsRefused) {
    const std::string latin = db->Name() + "_latin1";
    ASSERT_EQ(db->Sql("CREATE DATABASE " + latin + " ENCODING 'LATIN1' TEMPLATE template0 LC_COLLATE 'C' LC_CTYPE 'C'"), "");
    const FleetAdminReport init = FleetInit("dbname=" + latin);
    EXPECT_EQ(init.outcome, FleetAdminOutcome::Refused);
    EXPECT_NE(init.detail.find("the database's encoding is LATIN1, not UTF8"), std::string::npos) << init.detail;
    db->Sql("DROP DATABASE " + latin);
}

// A NUL byte and bytes that are no UTF-8, put into the file directly (an
// import refuses them): the server refuses those records, and only those.
TEST_F(FleetSync, ARecordTheServerRefusesIsReportedAndTheRestGo) {
    const std::string ledger = folder / "ledger.sqlite3";
    MakeLedger(ledger, Trips(0, 3000, vehicle));
    LedgerSql(ledger, "UPDATE records SET entry_gate_name = 'a' || char(0) || 'b' WHERE id = 1234");
    LedgerSql(ledger, "UPDATE records SET exit_route_name = CAST(x'ff41' AS TEXT) WHERE id = 2500");
    for (int run = 0; run < 2; ++run) {
        const SyncReport report = Sync(ledger, db->Setting(login), 1000);
        ASSERT_EQ(report.outcome, SyncOutcome::Done) << report.detail;
        ASSERT_EQ(report.refused.size(), 2u) << run;
        EXPECT_EQ(report.refused[0].id, 1234);
        EXPECT_EQ(report.refused[1].id, 2500);
        EXPECT_NE(report.refused[0].reason.find("0x00"), std::string::npos) << report.refused[0].reason;
        EXPECT_NE(report.refused[0].what.find("ledger id 1234"), std::string::npos) << report.refused[0].what;
        EXPECT_EQ(report.sent, run == 0 ? 2998 : 0);
        EXPECT_FALSE(report.Complete());
        EXPECT_EQ(Unsent(ledger), 2);
    }
    EXPECT_EQ(Count(), "2998");
}

TEST_F(FleetSync, AVehicleSeesAndAddsOnlyItsOwnAndTheOfficeOnlyReads) {
    const std::string other = db->AddVehicle("練馬500さ5678");
    const std::string ledgerA = folder / "a.sqlite3";
    const std::string ledgerB = folder / "b.sqlite3";
    // The same trips: two vehicles may pass one gate in the same second.
    MakeLedger(ledgerA, Trips(0, 10, vehicle));
    MakeLedger(ledgerB, Trips(0, 10, "練馬500さ5678"));
    ASSERT_EQ(Sync(ledgerA, db->Setting(login)).sent, 10);
    ASSERT_EQ(Sync(ledgerB, db->Setting(other)).sent, 10);
    ASSERT_EQ(Count(), "20");
    ASSERT_EQ(db->Sql("CREATE ROLE office_" + db->Name() + " LOGIN IN ROLE tollvue_office"), "");
    const std::string office = "office_" + db->Name();

    EXPECT_EQ(db->Sql("SELECT count(*) FROM tollvue.records", login), "10");
    EXPECT_EQ(db->Sql("SELECT count(*) FROM tollvue.records WHERE vehicle <> '品川300あ1234'", login), "0");
    EXPECT_EQ(db->Sql("SELECT count(*) FROM tollvue.vehicle_logins", login), "1");
    EXPECT_EQ(db->Sql("SELECT count(*) FROM tollvue.records", office), "20");
    const std::string add = "INSERT INTO tollvue.records(date, time, entry_route, entry_gate, exit_route, exit_gate,"
                            " fee, read_at, device, vehicle) VALUES ('2026-02-01', '10:00', 1, 1, 1, 1, 100, now(), 'x', ";
    const std::pair<std::string, std::string> refused[] = {
        {add + "'練馬500さ5678')", login},
        {"UPDATE tollvue.records SET fee = 0", login},
        {"DELETE FROM tollvue.records", login},
        {"TRUNCATE tollvue.records", login},
        {"INSERT INTO tollvue.records(date, time, entry_route, entry_gate, exit_route, exit_gate, fee, read_at, device,"
         " vehicle, received_at) VALUES ('2026-02-01', '10:00', 1, 1, 1, 1, 100, now(), 'x', '品川300あ1234', now())",
         login},
        {"INSERT INTO tollvue.vehicle_logins VALUES (current_user, 'x')", login},
        {"UPDATE tollvue.vehicle_logins SET vehicle = '練馬500さ5678'", login},
        {"CREATE TABLE tollvue.more(a integer)", login},
        {add + "'品川300あ1234')", office},
        {"UPDATE tollvue.records SET fee = 0", office},
        {"DELETE FROM tollvue.records", office},
    };
    for (const auto& [statement, user] : refused) {
        const std::string result = db->Sql(statement, user);
        EXPECT_EQ(result.rfind("error: 42501", 0), 0u) << user << ": " << statement << ": " << result;
    }
    EXPECT_EQ(Count(), "20");
    EXPECT_EQ(db->Sql("SELECT count(*) FROM tollvue.records WHERE fee = 0"), "0");

    // Records read under another vehicle stay on this PC, said as such.
    const std::string mixed = folder / "mixed.sqlite3";
    std::vector<LedgerRecord> trips = Trips(100, 5, vehicle);
    for (const LedgerRecord& trip : Trips(200, 3, "練馬500さ5678")) trips.push_back(trip);
    for (const LedgerRecord& trip : Trips(300, 2, "")) trips.push_back(trip);
    MakeLedger(mixed, trips);
    const SyncReport report = Sync(mixed, db->Setting(login));
    EXPECT_EQ(report.outcome, SyncOutcome::Done) << report.detail;
    EXPECT_EQ(report.sent, 5);
    const std::vector<std::pair<std::string, std::int64_t>> others = {{"", 2}, {"練馬500さ5678", 3}};
    EXPECT_EQ(report.otherVehicles, others);
    EXPECT_EQ(Unsent(mixed), 5);
    EXPECT_EQ(Count(" WHERE vehicle = '練馬500さ5678'"), "10");

    // A login bound to no vehicle sends nothing (the owner's, the office's).
    for (const std::string& user : {std::string(), office}) {
        const SyncReport none = Sync(mixed, db->Setting(user));
        EXPECT_EQ(none.outcome, SyncOutcome::NotAVehicle) << user << ": " << none.detail;
    }
    EXPECT_EQ(Unsent(mixed), 5);
}

TEST_F(FleetSync, AddVehicleMakesOneBoundLoginAndKeepsNoPassword) {
    EXPECT_EQ(db->Sql("SELECT vehicle FROM tollvue.vehicle_logins WHERE login = '" + login + "'"), vehicle);
    EXPECT_EQ(db->Sql("SELECT pg_has_role('" + login + "', 'tollvue_vehicles', 'MEMBER')"), "t");
    EXPECT_EQ(db->Sql("SELECT rolcreatedb OR rolcreaterole OR rolsuper OR NOT rolcanlogin FROM pg_roles"
                      " WHERE rolname = '" + login + "'"),
              "f");

    VehicleLogin given;
    given.vehicle = "足立100か99-99";
    given.login = "van_" + db->Name().substr(db->Name().size() - 12);
    given.password = "a password of the administrator's own";
    const AddedVehicle added = FleetAddVehicle(db->Setting(), given);
    ASSERT_EQ(added.report.outcome, FleetAdminOutcome::Done) << added.report.detail;
    EXPECT_EQ(added.login, given.login);
    EXPECT_EQ(added.password, "");  // given, so not given back
    const std::string stored = db->Sql("SELECT rolpassword FROM pg_authid WHERE rolname = '" + given.login + "'");
    EXPECT_EQ(stored.rfind("SCRAM-SHA-256$", 0), 0u) << stored;

    VehicleLogin made;
    made.vehicle = "足立100か11-11";
    const AddedVehicle generated = FleetAddVehicle(db->Setting(), made);
    ASSERT_EQ(generated.report.outcome, FleetAdminOutcome::Done) << generated.report.detail;
    EXPECT_EQ(generated.password.size(), 24u);
    EXPECT_EQ(generated.database, db->Name());

    const struct {
        VehicleLogin request;
        FleetAdminOutcome outcome;
        const char* said;
    } refused[] = {
        {{vehicle, "", ""}, FleetAdminOutcome::Refused, "has a login already"},
        {{"y", given.login, ""}, FleetAdminOutcome::Refused, "exists already"},
        {{"tab\there", "", ""}, FleetAdminOutcome::BadName, "without control characters"},
        {{"bad \xff utf-8", "", ""}, FleetAdminOutcome::BadName, "without control characters"},
        {{"", "", ""}, FleetAdminOutcome::BadName, "not empty"},
        {{"x", "Robert'); DROP", ""}, FleetAdminOutcome::BadName, "lower-case letters"},
        {{"z", "", "two\nlines"}, FleetAdminOutcome::BadName, "one line"},
    };
    for (const auto& [request, outcome, said] : refused) {
        const AddedVehicle result = FleetAddVehicle(db->Setting(), request);
        EXPECT_EQ(result.report.outcome, outcome) << said << ": " << result.report.detail;
        EXPECT_NE(result.report.detail.find(said), std::string::npos) << result.report.detail;
        EXPECT_EQ(result.password, "");
    }
    EXPECT_EQ(db->Sql("SELECT count(*) FROM tollvue.vehicle_logins"), "3");

    const FleetAdminReport again = FleetInit(db->Setting());
    EXPECT_EQ(again.outcome, FleetAdminOutcome::AlreadyThere) << again.detail;
}

// Twenty vehicles over the same trips, all at once, each syncing twice in
// parallel with itself: every record once, counted once.
TEST_F(FleetSync, TwentyVehiclesAtOnceLoseAndDoubleNothing) {
    constexpr std::size_t kVehicles = 20;
    constexpr int kRecords = 2000;
    std::vector<std::string> logins;
    std::vector<std::string> ledgers;
    for (std::size_t v = 0; v < kVehicles; ++v) {
        const std::string name = "車両" + std::to_string(v);
        logins.push_back(db->AddVehicle(name));
        ledgers.push_back(folder / ("v" + std::to_string(v) + ".sqlite3"));
        MakeLedger(ledgers.back(), Trips(0, kRecords, name));
    }
    std::vector<SyncReport> reports(kVehicles * 2);
    std::vector<std::thread> threads;
    for (std::size_t s = 0; s < kVehicles * 2; ++s) {
        threads.emplace_back([&, s] { reports[s] = Sync(ledgers[s / 2], db->Setting(logins[s / 2]), 500); });
    }
    for (std::thread& thread : threads) thread.join();
    for (std::size_t v = 0; v < kVehicles; ++v) {
        const SyncReport& a = reports[v * 2];
        const SyncReport& b = reports[v * 2 + 1];
        EXPECT_EQ(a.outcome, SyncOutcome::Done) << a.detail;
        EXPECT_EQ(b.outcome, SyncOutcome::Done) << b.detail;
        EXPECT_EQ(a.sent + b.sent, kRecords) << v;
        EXPECT_EQ(Unsent(ledgers[v]), 0) << v;
    }
    EXPECT_EQ(Count(), std::to_string(static_cast<int>(kVehicles) * kRecords));
    EXPECT_EQ(db->Sql("SELECT count(*) FROM (SELECT DISTINCT vehicle, date, time, entry_route, entry_gate, exit_route,"
                      " exit_gate FROM tollvue.records) k"),
              std::to_string(static_cast<int>(kVehicles) * kRecords));
    EXPECT_EQ(db->Sql("SELECT count(DISTINCT vehicle) FROM tollvue.records"), std::to_string(kVehicles));
}

}  // namespace
}  // namespace fleet_testing
