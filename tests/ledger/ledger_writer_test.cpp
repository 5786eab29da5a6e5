// The writer's timing and its failures as a front end meets them, on a real
// file: records that come in a burst reach the disk together once the burst
// pauses, a stream that never pauses is still written, nothing kept is lost
// while the program runs, and what could not be written is counted.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "ledger/ledger_file.h"
#include "ledger/ledger_writer.h"
#include "tests/ledger/ledger_testing.h"
#include "tests/support/small_disk.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class LedgerWriterTest : public testing::Test {
protected:
    test_support::TempDir dir;
    const std::string path = dir / "ledger.sqlite3";
    std::optional<LedgerWriter> writer{std::in_place, path, ""};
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
    const LedgerCounts counts = writer->Finish();
    EXPECT_EQ(counts.kept, 5);
    EXPECT_EQ(counts.notKept, 0);
    EXPECT_EQ(Count(), 5);
}

// A frame with a month 13 is listed by the window all the same; the ledger
// keeps it apart, never in a total, and never loses it.
TEST_F(LedgerWriterTest, KeepsAnUnreadableFrameApart) {
    std::uint8_t frame[30] = {0x23, 0x06};
    frame[5] = 0x11;
    frame[6] = 0x02;
    frame[7] = 0x11;
    frame[14] = static_cast<std::uint8_t>((26 << 2) | (13 >> 3));  // 2026, month 13, day 1
    frame[15] = static_cast<std::uint8_t>(((13 & 7) << 5) | 1);
    writer->KeepFrame(frame, {}, "/dev/ttyUSB0");
    const LedgerCounts counts = writer->Finish();
    EXPECT_EQ(counts.unreadable, 1);
    EXPECT_EQ(counts.kept, 0);
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(ledger_testing::Value(path, "SELECT reason || ' ' || text FROM unreadable"),
              "date 2026-13-01 00:00:00 110-211 000-000 0");
}

// Another program holds the file: what is kept meanwhile is written once
// it lets go, and the front end is told once, with how many wait.
TEST_F(LedgerWriterTest, WritesWhatWaitedOnceTheFileIsFree) {
    writer->Keep(ledger_testing::NumberedTrip(0));
    ASSERT_TRUE(writer->Flush());
    writer.reset();
    std::mutex told;
    int failures = 0;
    LedgerProblem problem = LedgerProblem::None;
    LedgerEvents events;
    events.failed = [&](const LedgerFailure& failure, int) {
        const std::lock_guard lock(told);
        ++failures;
        problem = failure.problem;
    };
    writer.emplace(path, "", events);

    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    for (int i = 1; i <= 3; ++i) writer->Keep(ledger_testing::NumberedTrip(i));
    EXPECT_FALSE(writer->Flush());
    EXPECT_EQ(writer->Counts().notKept, 3);
    writer->Keep(ledger_testing::NumberedTrip(4));
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);

    const auto deadline = Clock::now() + 20s;
    while (Count() != 5 && Clock::now() < deadline) std::this_thread::sleep_for(20ms);
    EXPECT_EQ(Count(), 5);
    const LedgerCounts counts = writer->Finish();
    EXPECT_EQ(counts.notKept, 0);
    const std::lock_guard lock(told);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(problem, LedgerProblem::Locked);
}

// A disk that stays full: every record is counted as not kept, and the
// cause is a full disk; once there is room, every record reaches the file.
TEST(LedgerWriterDisk, TellsAFullDiskAndCatchesUp) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root (CI runs as root)";
    test_support::TempDir dir;
    test_support::SmallDisk disk(dir / "small", 256 * 1024);
    ASSERT_TRUE(disk.ok());
    const std::string path = dir / "small/ledger.sqlite3";
    {
        LedgerFile file;  // made while there is room
        ASSERT_TRUE(file.Open(path));
    }
    disk.Fill();

    std::mutex told;
    LedgerProblem problem = LedgerProblem::None;
    LedgerEvents events;
    events.failed = [&](const LedgerFailure& failure, int) {
        const std::lock_guard lock(told);
        problem = failure.problem;
    };
    {
        LedgerWriter writer(path, "", events);
        for (int i = 0; i < 300; ++i) writer.Keep(ledger_testing::NumberedTrip(i));
        EXPECT_FALSE(writer.Flush());
        EXPECT_EQ(writer.Counts().notKept, 300);
        disk.Free();
        writer.Keep(ledger_testing::NumberedTrip(300));
        EXPECT_TRUE(writer.Flush());
        EXPECT_EQ(writer.Finish().notKept, 0);
    }
    EXPECT_EQ(ledger_testing::Count(path), 301);
    const std::lock_guard lock(told);
    EXPECT_EQ(problem, LedgerProblem::DiskFull);
}

}  // namespace
