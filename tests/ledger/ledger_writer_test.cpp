// The writer's timing as a front end meets it, on a real file: records that
// come in a burst reach the disk together once the burst pauses, a stream
// that never pauses is still written, and nothing kept is lost at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "ledger/ledger_writer.h"
#include "tests/ledger/ledger_testing.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class LedgerWriterTest : public testing::Test {
protected:
    std::optional<LedgerWriter> writer;
    test_support::TempDir dir;
    const std::string path = dir / "ledger.sqlite3";

    void SetUp() override { writer.emplace(QString::fromStdString(path), QString(), nullptr); }
    int Count() const { return ledger_testing::Count(path); }
};

// A card's records, a few milliseconds apart as the unit sends them: the
// file shows none of them or all of them, never a part.
TEST_F(LedgerWriterTest, WritesABurstTogetherOnceItPauses) {
    constexpr int kRecords = 30;
    std::set<int> seen;
    auto longestGap = Clock::duration::zero();
    const auto started = Clock::now();
    auto last = started;
    for (int i = 0; i < kRecords; ++i) {
        writer->Keep(ledger_testing::NumberedTrip(i));
        const auto now = Clock::now();
        longestGap = std::max(longestGap, now - last);
        last = now;
        seen.insert(Count());
        std::this_thread::sleep_for(10ms);
    }
    const auto burst = last - started;
    const auto deadline = Clock::now() + 10s;
    while (Count() != kRecords && Clock::now() < deadline) {
        seen.insert(Count());
        std::this_thread::sleep_for(5ms);
    }
    seen.insert(Count());
    // The burst is longer than the writer's pause; a test slowed down so
    // much that it paused, or outlasted the longest hold, proves nothing.
    if (longestGap < 200ms && burst < 700ms) {
        EXPECT_EQ(seen, (std::set<int>{0, kRecords}));
    }
    EXPECT_EQ(Count(), kRecords);
}

// A unit that never pauses still gets its records written, each within a
// second.
TEST_F(LedgerWriterTest, WritesAStreamThatNeverPauses) {
    const auto started = Clock::now();
    int kept = 0;
    while (Count() == 0 && Clock::now() - started < 10s) {
        writer->Keep(ledger_testing::NumberedTrip(kept++));
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_GT(Count(), 0) << kept << " records kept, none written";
}

TEST_F(LedgerWriterTest, WritesWhatItHoldsWhenItEnds) {
    for (int i = 0; i < 5; ++i) writer->Keep(ledger_testing::NumberedTrip(i));
    writer.reset();
    EXPECT_EQ(Count(), 5);
}

}  // namespace
