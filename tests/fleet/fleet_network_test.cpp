// The sync when the network does not answer: a server that goes silent
// ends a sync within the documented time; a COMMIT whose reply is held
// keeps neither the ledger nor a stop waiting; a server that is away is
// tried again after pauses that double.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "ledger/fleet_sync.h"
#include "ledger/ledger_file.h"
#include "ledger/ledger_writer.h"
#include "ledger/sync_thread.h"
#include "tests/fleet/fleet_testing.h"
#include "tests/fleet/tcp_relay.h"

namespace fleet_testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The README's figure: a silent network ends a sync within 30 s.
constexpr auto kDocumentedSilence = 30s;

SyncReport Sync(const std::string& ledger, const std::string& setting) {
    LedgerFile file;
    EXPECT_TRUE(file.Open(ledger, LedgerFile::Mode::Existing)) << file.Failure().detail;
    return SyncLedger(file, setting);
}

class FleetNetwork : public VehicleTest {};

// Silent while the connection is made, and silent after the records went:
// both end in a failure in time, and nothing is marked sent.
TEST_F(FleetNetwork, ASilentServerEndsASyncInTime) {
    const std::string ledger = folder / "ledger.sqlite3";
    MakeLedger(ledger, Trips(0, 300, vehicle));
    TcpRelay atConnect(TestDatabase::SocketPath());
    atConnect.HoldReplies();
    TcpRelay afterInsert(TestDatabase::SocketPath());
    afterInsert.HoldRepliesAfter("INSERT INTO tollvue.records");

    struct Run {
        TcpRelay* relay;
        const char* said;
        SyncReport report;
        Clock::duration took{};
    } runs[] = {{&atConnect, "did not answer within 10 s", {}, {}},
                {&afterInsert, "no reply from the server within 25 s", {}, {}}};
    std::vector<std::thread> threads;
    for (Run& run : runs) {
        threads.emplace_back([&] {
            const auto start = Clock::now();
            run.report = Sync(ledger, db->RelaySetting(run.relay->Port(), login));
            run.took = Clock::now() - start;
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (const Run& run : runs) {
        EXPECT_EQ(run.report.outcome, SyncOutcome::ServerFailed) << run.said;
        EXPECT_NE(run.report.detail.find(run.said), std::string::npos) << run.report.detail;
        EXPECT_LT(run.took, kDocumentedSilence) << run.said;
        EXPECT_GT(run.took, 9s) << run.said;
    }
    EXPECT_EQ(Unsent(ledger), 300);
    // The server dropped the transaction left open when the client went.
    EXPECT_TRUE(WaitFor([&] { return db->Sql("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database()"
                                             " AND state LIKE 'idle in transaction%'") == "0"; },
                        5s));
    EXPECT_EQ(db->Sql("SELECT count(*) FROM tollvue.records"), "0");
}

// The reply to COMMIT held back: the writer keeps the next card's records
// meanwhile, and a stop returns at once; the next sync finds what the
// server committed.
TEST_F(FleetNetwork, AHeldCommitKeepsNeitherTheLedgerNorAStopWaiting) {
    const std::string ledger = folder / "ledger.sqlite3";
    LedgerWriter writer(ledger, vehicle);
    for (const LedgerRecord& trip : Trips(0, 500, vehicle)) writer.Keep(trip);
    ASSERT_TRUE(writer.Flush());

    TcpRelay relay(TestDatabase::SocketPath());
    relay.HoldRepliesAfter("COMMIT");
    std::mutex mutex;
    std::vector<SyncReport> reports;
    auto sync = std::make_unique<SyncThread>(
        ledger, db->RelaySetting(relay.Port(), login), [&] { writer.Flush(); },
        [&](const SyncReport& report) {
            const std::lock_guard lock(mutex);
            reports.push_back(report);
        });
    sync->Request();
    ASSERT_TRUE(WaitFor([&] { return db->Sql("SELECT count(*) FROM tollvue.records") == "500"; }, 10s));

    // The next card, while the sync waits for the server's word.
    const auto kept = Clock::now();
    for (const LedgerRecord& trip : Trips(500, 100, vehicle)) writer.Keep(trip);
    ASSERT_TRUE(WaitFor([&] { return LedgerValue(ledger, "SELECT count(*) FROM records") == "600"; }, 1s));
    EXPECT_LT(Clock::now() - kept, 1s);

    const auto stopping = Clock::now();
    sync.reset();
    EXPECT_LT(Clock::now() - stopping, 2s);
    EXPECT_TRUE(reports.empty());  // a sync given up is no report
    EXPECT_TRUE(WaitFor([&] { return relay.AllClosed(); }, 2s));
    EXPECT_EQ(Unsent(ledger), 600);
    writer.Finish();

    const SyncReport next = Sync(ledger, db->Setting(login));
    EXPECT_EQ(next.outcome, SyncOutcome::Done) << next.detail;
    EXPECT_EQ(next.sent, 100);
    EXPECT_EQ(next.alreadyThere, 500);
    EXPECT_EQ(Unsent(ledger), 0);
}

// Away at first (nothing listens), then back: each try comes after a
// pause twice the one before, and the first try that reaches the server
// sends everything, with no request of its own.
TEST_F(FleetNetwork, AServerAwayIsTriedAgainAfterPausesThatDouble) {
    const std::string ledger = folder / "ledger.sqlite3";
    MakeLedger(ledger, Trips(0, 50, vehicle));
    int port = 0;
    {
        TcpRelay probe(TestDatabase::SocketPath());
        port = probe.Port();  // free again once the probe is gone
    }
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<Clock::time_point, SyncReport>> reports;
    SyncPauses pauses;
    pauses.first = 200ms;
    pauses.longest = 800ms;
    SyncThread sync(ledger, db->RelaySetting(port, login), nullptr, [&](const SyncReport& report) {
        const std::lock_guard lock(mutex);
        reports.emplace_back(Clock::now(), report);
        changed.notify_all();
    }, pauses);
    sync.Request();
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return reports.size() >= 4; }));
    lock.unlock();
    TcpRelay back(TestDatabase::SocketPath(), port);
    lock.lock();
    ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return reports.back().second.outcome == SyncOutcome::Done; }));
    for (std::size_t i = 0; i + 1 < reports.size(); ++i) {
        EXPECT_EQ(reports[i].second.outcome, SyncOutcome::ServerFailed) << reports[i].second.detail;
    }
    // 200, 400, 800, 800 ms.
    const std::chrono::milliseconds pause[] = {200ms, 400ms, 800ms};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto gap = reports[i + 1].first - reports[i].first;
        EXPECT_GE(gap, pause[i]) << i;
        EXPECT_LT(gap, pause[i] + 400ms) << i;
    }
    EXPECT_EQ(reports.back().second.sent, 50);
    const std::size_t done = reports.size();
    lock.unlock();
    std::this_thread::sleep_for(1s);
    lock.lock();
    EXPECT_EQ(reports.size(), done);  // nothing more until asked
}

}  // namespace
}  // namespace fleet_testing
