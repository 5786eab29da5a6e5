// The marks' half of the sync against the real server: the newest change
// of a record's marks wins whichever PC sends it, also at once; a
// vehicle's login changes only the marks of its own records; an earlier
// fleet gets the rights from fleet init run again; a batch cut off is sent
// again; marks the server cannot take are told, and the rest go.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "ledger/fleet_admin.h"
#include "ledger/fleet_sync.h"
#include "ledger/ledger_file.h"
#include "ledger/record_marks.h"
#include "tests/fleet/fleet_testing.h"
#include "tests/fleet/tcp_relay.h"

namespace fleet_testing {
namespace {

using namespace std::chrono;

SyncReport Sync(const std::string& ledger, const std::string& setting, int batch = 2000) {
    LedgerFile file;
    EXPECT_TRUE(file.Open(ledger, LedgerFile::Mode::Existing)) << file.Failure().detail;
    SyncOptions options;
    options.batch = batch;
    return SyncLedger(file, setting, options);
}

// Marks the records of the ledger ids given, or all of them, as of at.
void Mark(const std::string& ledger, const std::vector<std::int64_t>& ids, const MarkChange& change, sys_seconds at) {
    LedgerFile file;
    ASSERT_TRUE(file.Open(ledger, LedgerFile::Mode::Existing)) << file.Failure().detail;
    std::int64_t changed = 0;
    if (ids.empty()) {
        RecordSelection all;
        all.withHidden = true;
        ASSERT_TRUE(MarkRecords(file, all, change, at, changed)) << file.Failure().detail;
    } else {
        ASSERT_TRUE(MarkRecordIds(file, ids, change, at, changed)) << file.Failure().detail;
    }
}

int MarksUnsent(const std::string& ledger) {
    return std::atoi(LedgerValue(ledger, "SELECT count(*) FROM records WHERE marks_synced = 0").c_str());
}

MarkChange Purpose(const std::string& purpose, const std::string& note = "") {
    MarkChange change;
    change.use = RecordUse::Business;
    change.purpose = purpose;
    if (!note.empty()) change.note = note;
    return change;
}

const sys_seconds kMorning = sys_days{2026y / 11 / 2} + hours{9};

class FleetMarks : public VehicleTest {
protected:
    std::string Count(const std::string& where) const { return db->Sql("SELECT count(*) FROM tollvue.records " + where); }

    const std::string otherVehicle = "練馬500さ5678";
};

// Two PCs of one vehicle hold the same records (read in another order),
// each with the newer marks on half of them, and sync at once, twice
// each: the server keeps the newer of each record's, whoever came first.
TEST_F(FleetMarks, TheNewestMarksWinWhicheverPcSendsThemAndWhenever) {
    constexpr int kTrips = 600;
    const std::string a = folder / "a.sqlite3";
    const std::string b = folder / "b.sqlite3";
    for (const std::string& ledger : {a, b}) {
        std::vector<LedgerRecord> trips = Trips(0, kTrips, vehicle);
        if (ledger == b) std::reverse(trips.begin(), trips.end());
        MakeLedger(ledger, trips);
        // The ledger's ids of the even trips and of the odd ones.
        std::vector<std::int64_t> even;
        std::vector<std::int64_t> odd;
        for (int trip = 0; trip < kTrips; ++trip) {
            const std::int64_t id = ledger == a ? trip + 1 : kTrips - trip;
            (trip % 2 == 0 ? even : odd).push_back(id);
        }
        // A's marks are newer on the even trips, B's on the odd ones.
        const std::string pc = ledger == a ? "A" : "B";
        Mark(ledger, even, Purpose(pc, "even"), kMorning + minutes{ledger == a ? 10 : 0});
        Mark(ledger, odd, Purpose(pc, "odd"), kMorning + minutes{ledger == b ? 10 : 0});
    }
    SyncReport reports[4];
    std::vector<std::thread> threads;
    for (int s = 0; s < 4; ++s) {
        threads.emplace_back([&, s] { reports[s] = Sync(s % 2 == 0 ? a : b, db->Setting(login), 100); });
    }
    for (std::thread& thread : threads) thread.join();
    std::int64_t told = 0;
    for (const SyncReport& report : reports) {
        EXPECT_EQ(report.outcome, SyncOutcome::Done) << report.detail;
        EXPECT_TRUE(report.Complete()) << report.detail << (report.refusedMarks.empty() ? "" : report.refusedMarks[0].reason);
        told += report.marksSent + report.marksOlder;
    }
    // Each PC's marks were sent once, or twice where its two syncs met.
    EXPECT_GE(told, 2 * kTrips);
    EXPECT_EQ(MarksUnsent(a), 0);
    EXPECT_EQ(MarksUnsent(b), 0);
    EXPECT_EQ(Count(""), std::to_string(kTrips));
    EXPECT_EQ(Count("WHERE (note = 'even' AND purpose = 'A') OR (note = 'odd' AND purpose = 'B')"), std::to_string(kTrips));
    EXPECT_EQ(Count("WHERE marked_at = '2026-11-02 09:10:00+00' AND use = 'business'"), std::to_string(kTrips));

    // Later, B marks an even trip again, sooner than A's mark by its
    // clock: nothing changes; then later than it: B's wins.
    Mark(b, {kTrips}, Purpose("B again"), kMorning + minutes{5});
    SyncReport older = Sync(b, db->Setting(login));
    EXPECT_EQ(older.marksSent, 0);
    EXPECT_EQ(older.marksOlder, 1);
    Mark(b, {kTrips}, Purpose("B later"), kMorning + minutes{20});
    SyncReport newer = Sync(b, db->Setting(login));
    EXPECT_EQ(newer.marksSent, 1);
    EXPECT_EQ(Count("WHERE purpose = 'B later' AND note = 'even'"), "1");
    EXPECT_EQ(MarksUnsent(b), 0);
}

// As each login, straight in SQL: a vehicle changes the marks of its own
// records and nothing else; the office changes nothing.
TEST_F(FleetMarks, AVehicleChangesOnlyTheMarksOfItsOwnRecords) {
    const std::string otherLogin = db->AddVehicle(otherVehicle);
    const std::string own = folder / "own.sqlite3";
    const std::string theirs = folder / "theirs.sqlite3";
    MakeLedger(own, Trips(0, 10, vehicle));
    MakeLedger(theirs, Trips(0, 10, otherVehicle));
    ASSERT_EQ(Sync(own, db->Setting(login)).sent, 10);
    ASSERT_EQ(Sync(theirs, db->Setting(otherLogin)).sent, 10);
    ASSERT_EQ(db->Sql("CREATE ROLE office_" + db->Name() + " LOGIN IN ROLE tollvue_office"), "");
    const std::string office = "office_" + db->Name();

    const auto changed = [&](const std::string& set, const std::string& whose) {
        return "WITH u AS (UPDATE tollvue.records SET " + set + " WHERE vehicle = '" + whose +
               "' RETURNING 1) SELECT count(*) FROM u";
    };
    EXPECT_EQ(db->Sql(changed("use = 'private', purpose = 'x', note = 'y', hidden = true, marked_at = now()", vehicle), login),
              "10");
    // Another vehicle's records are out of its reach: none changes.
    EXPECT_EQ(db->Sql(changed("use = 'private', marked_at = now()", otherVehicle), login), "0");
    const std::pair<std::string, std::string> refused[] = {
        {changed("vehicle = '" + otherVehicle + "'", vehicle), login},
        {changed("use = 'business', vehicle = '" + otherVehicle + "'", vehicle), login},
        {changed("fee = 0", vehicle), login},
        {changed("received_at = now()", vehicle), login},
        {changed("date = date + 1", vehicle), login},
        {"DELETE FROM tollvue.records WHERE vehicle = '" + vehicle + "'", login},
        {changed("use = 'private'", vehicle), office},
        {changed("hidden = true", otherVehicle), office},
    };
    for (const auto& [statement, user] : refused) {
        const std::string result = db->Sql(statement, user);
        EXPECT_EQ(result.rfind("error: 42501", 0), 0u) << user << ": " << statement << ": " << result;
    }
    EXPECT_EQ(Count("WHERE use = 'private' AND hidden AND vehicle = '" + vehicle + "'"), "10");
    EXPECT_EQ(Count("WHERE use IS NULL AND NOT hidden AND marked_at IS NULL AND vehicle = '" + otherVehicle + "'"), "10");
    EXPECT_EQ(Count("WHERE fee = 0"), "0");
}

struct EarlierFleet {
    const char* change;  // what the fleet's rights were
    FleetAdminOutcome outcome;
    const char* said;
};

// fleet init run again on a fleet of another version's rights (or of
// rights changed by hand): ours are given back, in one step; a policy of
// the administrator's own is left alone and told.
TEST_F(FleetMarks, InitAgainBringsAFleetsRightsToThisVersions) {
    const EarlierFleet cases[] = {
        {"DROP POLICY vehicle_marks ON tollvue.records; REVOKE UPDATE ON tollvue.records FROM tollvue_vehicles",
         FleetAdminOutcome::RightsUpdated,
         "tollvue_vehicles may not UPDATE tollvue.records (hidden, marked_at, note, purpose, use); tollvue.records has"
         " no policy vehicle_marks"},
        {"GRANT UPDATE (fee, vehicle), DELETE ON tollvue.records TO tollvue_vehicles", FleetAdminOutcome::RightsUpdated,
         "tollvue_vehicles may DELETE tollvue.records; tollvue_vehicles may UPDATE tollvue.records (fee, vehicle)"},
        {"GRANT INSERT ON tollvue.records TO PUBLIC", FleetAdminOutcome::RightsUpdated, "tollvue_office may INSERT tollvue.records"},
        {"ALTER POLICY vehicle_marks ON tollvue.records USING (true)", FleetAdminOutcome::RightsUpdated,
         "do not all bind a vehicle's rows to its login alike"},
        {"ALTER POLICY office_reads ON tollvue.records TO tollvue_office, tollvue_vehicles", FleetAdminOutcome::RightsUpdated,
         "the policy office_reads on tollvue.records is not FOR SELECT TO tollvue_office"},
        {"CREATE POLICY anyone ON tollvue.records FOR UPDATE TO tollvue_vehicles USING (true)", FleetAdminOutcome::Refused,
         "tollvue.records has a policy anyone this version does not make"},
    };
    for (const EarlierFleet& c : cases) {
        TestDatabase server;
        server.Init();
        ASSERT_EQ(server.Sql(c.change), "") << c.change;
        const FleetAdminReport again = FleetInit(server.Setting());
        EXPECT_EQ(again.outcome, c.outcome) << c.change << ": " << again.detail;
        EXPECT_NE(again.detail.find(c.said), std::string::npos) << c.change << ": " << again.detail;
        // Given back once, the rights are as made; a refusal changed nothing.
        const FleetAdminReport third = FleetInit(server.Setting());
        EXPECT_EQ(third.outcome, c.outcome == FleetAdminOutcome::Refused ? c.outcome : FleetAdminOutcome::AlreadyThere)
            << c.change << ": " << third.detail;
    }

    // A fleet without the marks' rights: the records go, the marks wait,
    // said why; after fleet init again they go too.
    const std::string ledger = folder / "ledger.sqlite3";
    MakeLedger(ledger, Trips(0, 30, vehicle));
    Mark(ledger, {}, Purpose("顧客訪問"), kMorning);
    ASSERT_EQ(db->Sql(cases[0].change), "");
    const SyncReport before = Sync(ledger, db->Setting(login));
    EXPECT_EQ(before.outcome, SyncOutcome::Done) << before.detail;
    EXPECT_EQ(before.sent, 30);
    EXPECT_NE(before.marksNotAllowed.find("runs tollvue-ledger fleet init again"), std::string::npos)
        << before.marksNotAllowed;
    EXPECT_FALSE(before.Complete());
    EXPECT_EQ(MarksUnsent(ledger), 30);
    ASSERT_EQ(FleetInit(db->Setting()).outcome, FleetAdminOutcome::RightsUpdated);
    const SyncReport after = Sync(ledger, db->Setting(login));
    EXPECT_TRUE(after.Complete()) << after.detail << after.marksNotAllowed;
    EXPECT_EQ(after.marksSent, 30);
    EXPECT_EQ(Count("WHERE purpose = '顧客訪問'"), "30");
}

struct Cut {
    const char* after;  // what the client had sent when the connection went
    const char* serverHas;  // the records with the marks then
};

// Cut off before the server's COMMIT, or after it before its reply: the
// marks stay to be sent, and the next sync sends them (again).
TEST_F(FleetMarks, MarksCutOffOnTheWayAreSentAgain) {
    const Cut cuts[] = {{"UPDATE tollvue.records", "0"}, {"COMMIT", "400"}};
    for (const Cut& cut : cuts) {
        TestDatabase server;
        server.Init();
        const std::string own = server.AddVehicle(vehicle);
        const std::string ledger = folder / (std::string("cut-") + (cut.after[0] == 'C' ? "commit" : "update"));
        MakeLedger(ledger, Trips(0, 1000, vehicle));
        ASSERT_EQ(Sync(ledger, server.Setting(own)).sent, 1000);
        Mark(ledger, {}, Purpose("顧客訪問", "cut"), kMorning);

        TcpRelay relay(TestDatabase::SocketPath());
        relay.CutAfter(cut.after);
        const SyncReport cutOff = Sync(ledger, server.RelaySetting(relay.Port(), own), 400);
        EXPECT_EQ(cutOff.outcome, SyncOutcome::ServerFailed) << cut.after << ": " << cutOff.detail;
        EXPECT_EQ(cutOff.marksSent, 0) << cut.after;
        EXPECT_EQ(MarksUnsent(ledger), 1000) << cut.after;
        EXPECT_EQ(server.Sql("SELECT count(*) FROM tollvue.records WHERE note = 'cut'"), cut.serverHas) << cut.after;

        const SyncReport next = Sync(ledger, server.Setting(own), 400);
        EXPECT_TRUE(next.Complete()) << cut.after << ": " << next.detail;
        EXPECT_EQ(next.marksSent, 1000) << cut.after;
        EXPECT_EQ(MarksUnsent(ledger), 0) << cut.after;
        EXPECT_EQ(server.Sql("SELECT count(*) FROM tollvue.records WHERE note = 'cut' AND purpose = '顧客訪問'"), "1000");
    }
}

// In batches: a note the server cannot hold, a record it does not hold
// (removed there) and records of another vehicle are told and stay to be
// sent; all the other marks go, and go once.
TEST_F(FleetMarks, MarksTheServerCannotTakeAreToldAndTheRestGo) {
    const std::string ledger = folder / "ledger.sqlite3";
    std::vector<LedgerRecord> trips = Trips(0, 2500, vehicle);
    for (const LedgerRecord& trip : Trips(3000, 2, otherVehicle)) trips.push_back(trip);
    MakeLedger(ledger, trips);
    ASSERT_EQ(Sync(ledger, db->Setting(login)).sent, 2500);
    ASSERT_EQ(db->Sql("DELETE FROM tollvue.records WHERE date = '2026-01-01' AND time = '00:06:06'"), "");
    Mark(ledger, {}, Purpose("p"), kMorning);
    LedgerSql(ledger, "UPDATE records SET note = CAST(x'ff41' AS TEXT) WHERE id = 1234");

    for (int run = 0; run < 2; ++run) {
        const SyncReport report = Sync(ledger, db->Setting(login), 1000);
        ASSERT_EQ(report.outcome, SyncOutcome::Done) << report.detail;
        EXPECT_EQ(report.marksSent, run == 0 ? 2498 : 0);
        EXPECT_EQ(report.marksWaiting, 1);
        ASSERT_EQ(report.refusedMarks.size(), 1u);
        EXPECT_EQ(report.refusedMarks[0].id, 1234);
        EXPECT_NE(report.refusedMarks[0].reason.find("UTF8"), std::string::npos) << report.refusedMarks[0].reason;
        const std::vector<std::pair<std::string, std::int64_t>> others = {{otherVehicle, 2}};
        EXPECT_EQ(report.otherVehicleMarks, others);
        EXPECT_FALSE(report.Complete());
        EXPECT_EQ(MarksUnsent(ledger), 4);
    }
    EXPECT_EQ(Count("WHERE purpose = 'p'"), "2498");
    EXPECT_EQ(Count("WHERE purpose IS NULL"), "1");  // id 1234's
}

// The file's side alone: marks changed again while they were on their
// way (within the same second, too) stay to be sent; the rest are marked.
TEST(MarksSent, MarksChangedWhileOnTheirWayStayToBeSent) {
    test_support::TempDir folder;
    const std::string ledger = folder / "ledger.sqlite3";
    MakeLedger(ledger, Trips(0, 4, "v"));
    Mark(ledger, {}, Purpose("first"), kMorning);
    LedgerFile file;
    ASSERT_TRUE(file.Open(ledger, LedgerFile::Mode::Existing));
    std::vector<SentMarks> sent;
    ASSERT_TRUE(EachUnsentMarks(file, 0, [&](const KeptRecord& kept, bool readable) {
        EXPECT_TRUE(readable);
        sent.push_back({kept.id, kept.marks});
        return true;
    }));
    ASSERT_EQ(sent.size(), 4u);
    Mark(ledger, {2}, Purpose("second"), kMorning);
    MarkChange hide;
    hide.hidden = true;
    Mark(ledger, {3}, hide, kMorning + seconds{1});
    ASSERT_TRUE(MarksSent(file, sent)) << file.Failure().detail;
    EXPECT_EQ(LedgerValue(ledger, "SELECT group_concat(id) FROM records WHERE marks_synced = 0"), "2,3");
}

}  // namespace
}  // namespace fleet_testing
