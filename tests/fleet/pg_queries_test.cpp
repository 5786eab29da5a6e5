// One fixed ledger in the file and on the server: every query gives the
// same answer from both, so the office's window and `summary --source`
// show what a vehicle's PC shows.
#include <gtest/gtest.h>

#include "ledger/fleet_sync.h"
#include "ledger/ledger_file.h"
#include "ledger/pg_queries.h"
#include "ledger/sqlite_queries.h"
#include "tests/fleet/fleet_testing.h"

namespace fleet_testing {
namespace {

using namespace std::chrono;

// Vehicles whose order differs between byte order and a language's.
const char* const kVehicles[] = {"a-car", "B-car", "品川300あ1234"};

std::vector<LedgerRecord> Fixture() {
    std::vector<LedgerRecord> records;
    for (int v = 0; v < 3; ++v) {
        for (int i = 0; i < 300; ++i) {
            // Four months from 2025-11, and trips of the vehicles at the
            // same second at other gates (ties for every order).
            LedgerRecord r = Trip(i * 571 % 262800, kVehicles[v]);
            r.entry.gate = (r.entry.gate + v * 100) % 1000;
            r.date = year_month_day{sys_days{r.date} - days{61}};
            if (i % 11 == 0) r.entryName = {"Tokyo_IC", "100%"};
            if (i % 13 == 0) r.entryName = {"tokyo ic", std::nullopt};
            if (i % 17 == 0) r.exitName = {"ＴＯＫＹＯ", "東京"};
            r.fee = (i * 37) % 3000;
            records.push_back(r);
        }
    }
    return records;
}

bool SameTotals(const std::vector<LedgerTotal>& a, const std::vector<LedgerTotal>& b, std::string& why) {
    if (a.size() != b.size()) {
        why = std::to_string(a.size()) + " rows against " + std::to_string(b.size());
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].key != b[i].key || a[i].road != b[i].road || a[i].storedName != b[i].storedName ||
            a[i].count != b[i].count || a[i].fee != b[i].fee) {
            why = "row " + std::to_string(i) + ": " + a[i].key + " " + std::to_string(a[i].count) + " against " +
                  b[i].key + " " + std::to_string(b[i].count);
            return false;
        }
    }
    return true;
}

std::vector<LedgerRecord> Records(const std::vector<KeptRecord>& kept) {
    std::vector<LedgerRecord> records;
    for (const KeptRecord& k : kept) records.push_back(k.record);
    return records;
}

class BothStores : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        db->Init();
        path = folder / "ledger.sqlite3";
        MakeLedger(path, Fixture());
        for (const char* vehicle : kVehicles) {
            logins.push_back(db->AddVehicle(vehicle));
            LedgerFile sending;
            ASSERT_TRUE(sending.Open(path));
            const SyncReport report = SyncLedger(sending, db->Setting(logins.back()));
            ASSERT_EQ(report.sent, 300) << report.detail;
        }
        ASSERT_TRUE(file.Open(path, LedgerFile::Mode::Existing));
        ASSERT_TRUE(server.Open(db->Setting())) << server.Error();
    }

    std::vector<RecordSelection> Selections() const {
        std::vector<RecordSelection> selections(7);
        selections[1].from = 2026y / 1 / 1;
        selections[1].to = 2026y / 2 / 28;
        selections[2].vehicle = "B-car";
        selections[3].place = MakePlaceFilter("tokyo", nullptr);
        selections[4].place = MakePlaceFilter("113", nullptr);
        selections[5].place = MakePlaceFilter("100%", nullptr);
        selections[6].place = MakePlaceFilter("ＴＯＫＹＯ", nullptr);
        selections[6].vehicle = "a-car";
        return selections;
    }

    std::string path;
    std::vector<std::string> logins;
    LedgerFile file;
    PgQueries server;
};

TEST_F(BothStores, GiveTheSameTotals) {
    SqliteQueries local(file);
    int selection = 0;
    for (const RecordSelection& s : Selections()) {
        LedgerTotal a, b;
        ASSERT_TRUE(local.Total(s, a)) << local.Error();
        ASSERT_TRUE(server.Total(s, b)) << server.Error();
        EXPECT_GT(a.count, 0) << selection;
        EXPECT_EQ(a.count, b.count) << selection;
        EXPECT_EQ(a.fee, b.fee) << selection;
        for (const TotalsBy by : {TotalsBy::Month, TotalsBy::EntryRoad, TotalsBy::ExitRoad, TotalsBy::Vehicle}) {
            std::vector<LedgerTotal> x, y;
            ASSERT_TRUE(local.Totals(s, by, x)) << local.Error();
            ASSERT_TRUE(server.Totals(s, by, y)) << server.Error();
            std::string why;
            EXPECT_TRUE(SameTotals(x, y, why)) << "selection " << selection << ", by " << static_cast<int>(by) << ": " << why;
        }
        ++selection;
    }
    std::vector<std::string> a, b;
    ASSERT_TRUE(local.Vehicles(a));
    ASSERT_TRUE(server.Vehicles(b)) << server.Error();
    EXPECT_EQ(a, b);
    EXPECT_EQ(b, std::vector<std::string>({"B-car", "a-car", "品川300あ1234"}));
    std::optional<year_month_day> firstA, lastA, firstB, lastB;
    ASSERT_TRUE(local.Span(firstA, lastA));
    ASSERT_TRUE(server.Span(firstB, lastB)) << server.Error();
    EXPECT_EQ(firstA, firstB);
    EXPECT_EQ(lastA, lastB);
}

TEST_F(BothStores, GiveTheSamePagesInEveryOrder) {
    SqliteQueries local(file);
    int selection = 0;
    for (const RecordSelection& s : Selections()) {
        for (const RecordOrder by :
             {RecordOrder::DateTime, RecordOrder::Entry, RecordOrder::Exit, RecordOrder::Fee, RecordOrder::Vehicle}) {
            for (const bool descending : {false, true}) {
                const RecordSort sort{by, descending};
                for (const std::int64_t offset : {0, 5, 120}) {
                    std::vector<KeptRecord> a, b;
                    ASSERT_TRUE(local.Page(s, sort, offset, 9, a)) << local.Error();
                    ASSERT_TRUE(server.Page(s, sort, offset, 9, b)) << server.Error();
                    EXPECT_TRUE(Records(a) == Records(b))
                        << "selection " << selection << ", order " << static_cast<int>(by) << (descending ? " desc" : "")
                        << ", offset " << offset << ": " << a.size() << " against " << b.size();
                }
            }
        }
        std::vector<LedgerRecord> a, b;
        const RecordSort sort{RecordOrder::Fee, true};
        ASSERT_TRUE(local.Each(s, sort, [&](const KeptRecord& k) { a.push_back(k.record); return true; }));
        ASSERT_TRUE(server.Each(s, sort, [&](const KeptRecord& k) { b.push_back(k.record); return true; }))
            << server.Error();
        EXPECT_TRUE(a == b) << "selection " << selection << ": " << a.size() << " against " << b.size();
        ++selection;
    }
    // Each stops where it is told, and the session goes on.
    int seen = 0;
    ASSERT_TRUE(server.Each({}, {}, [&](const KeptRecord&) { return ++seen < 1500; }));
    EXPECT_EQ(seen, 900);
    seen = 0;
    ASSERT_TRUE(server.Each({}, {}, [&](const KeptRecord&) { return ++seen < 10; }));
    EXPECT_EQ(seen, 10);
    LedgerTotal total;
    EXPECT_TRUE(server.Total({}, total)) << server.Error();
    EXPECT_EQ(total.count, 900);
}

// The office's login reads every vehicle's records; a vehicle's, only its own.
TEST_F(BothStores, EachLoginReadsWhatItMay) {
    const std::string office = "office_" + db->Name();
    ASSERT_EQ(db->Sql("CREATE ROLE " + office + " LOGIN IN ROLE tollvue_office"), "");
    PgQueries asOffice;
    ASSERT_TRUE(asOffice.Open(db->Setting(office))) << asOffice.Error();
    LedgerTotal total;
    ASSERT_TRUE(asOffice.Total({}, total)) << asOffice.Error();
    EXPECT_EQ(total.count, 900);

    PgQueries asVehicle;
    ASSERT_TRUE(asVehicle.Open(db->Setting(logins[0]))) << asVehicle.Error();
    ASSERT_TRUE(asVehicle.Total({}, total)) << asVehicle.Error();
    EXPECT_EQ(total.count, 300);
    std::vector<std::string> vehicles;
    ASSERT_TRUE(asVehicle.Vehicles(vehicles));
    EXPECT_EQ(vehicles, std::vector<std::string>({"a-car"}));
}

}  // namespace
}  // namespace fleet_testing
