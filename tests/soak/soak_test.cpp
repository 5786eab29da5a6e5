// Ten thousand frames against the running program over a pseudo-terminal:
// writes cut at random points, several frames in one write, line noise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/soak/process_usage.h"
#include "tests/soak/soak_session.h"
#include "tests/soak/unit_thread.h"
#include "tests/soak/window_wait.h"
#include "tests/support/afx_testing.h"
#include "tests/support/pty.h"
#include "tests/support/window_session.h"

namespace {

using namespace std::chrono_literals;

constexpr int kRecords = 96;
constexpr int kFramesPerRound = kRecords + 4;  // setup, initialize, card status, records, history end
constexpr int kFrames = 10'000;
constexpr int kRounds = kFrames / kFramesPerRound;
constexpr int kNoisePercent = 5;
// The first round fills the table; the rounds after it replay the same card,
// so from then on every record is a duplicate and nothing should grow. A few
// more rounds let the toolkit's caches and the allocator settle.
constexpr int kWarmUpRounds = 10;
// Generous: a leak of a few hundred bytes per frame would pass it.
constexpr std::size_t kMemoryMargin = 4u << 20;

// Frames per write, round by round; 40 history frames (1200 bytes) are more
// than the program's 1000-byte buffers take in one read.
constexpr int kBatches[] = {1, 2, 3, 1, 8, 1, 40};

// A fault costs a resend time-out; past a few, the rest would only add time.
constexpr int kFaultsToGiveUp = 10;

struct SoakLog {
    soak::SessionJudge judge;
    std::vector<std::size_t> memory;  // after each round
};

void PlayRounds(int master, soak::UnitThread& unit, int stopFd, SoakLog& log) {
    const simunit::Card card = soak::SoakCard(kRecords, 421);
    std::minstd_rand random(2024);
    for (int round = 0; round < kRounds; ++round) {
        std::vector<simunit::ScriptItem> script = soak::NoisySession(card, kNoisePercent, random);
        // The monitor may start its first wait only after the first bytes came.
        if (round == 0) script.front().untilAnswered = true;
        simunit::PlayOptions options;
        options.batch = kBatches[static_cast<std::size_t>(round) % std::size(kBatches)];
        options.splitSeed = static_cast<unsigned>(round) + 1;
        options.splitPause = 300us;
        // Long enough that a slow reply is never taken for a lost frame.
        options.resendTimeout = 3s;
        options.retries = 2;
        // Also the gap after noise in which the program reads it alone.
        options.quietTime = 15ms;
        options.stopFd = stopFd;
        options.onFrame = [&](const simunit::FrameReport& frame) {
            log.judge.Settled(frame);
            if (log.judge.faultCount() >= kFaultsToGiveUp) unit.RequestStop();
        };
        const simunit::RoundReport report = simunit::PlayRound(master, script, options);
        log.judge.RoundEnded(report);
        log.memory.push_back(soak::MemoryInUse());
        if (report.interrupted) return;
    }
}

TEST(Soak, EveryFrameOfTenThousandIsAnsweredOnceWhileMemoryStaysFlat) {
    test_support::PseudoTerminal pty;
    ASSERT_TRUE(pty.ok()) << pty.error();
    WindowSession session(soak::SoakDatabase());
    ASSERT_TRUE(session.ok());
    session.PointPort(1, pty.slavePath());

    SoakLog log;
    soak::UnitThread unit;
    int rows = 0;
    int stored = 0;
    session.Run([&](CTollvueDialog& dialog) {
        unit.Start([&](int stopFd) { PlayRounds(pty.master(), unit, stopFd, log); });
        EXPECT_TRUE(soak::ServeWindowUntil([&] { return unit.done(); }, 30min));
        stored = dialog.historyCount;
        rows = afxtest::ListRowCount(dialog.historyList);
    });
    unit.Stop();

    EXPECT_TRUE(session.startupBoxes.empty());
    std::string faults;
    for (const std::string& fault : log.judge.faults()) faults += fault + "\n";
    ASSERT_EQ(log.judge.faultCount(), 0) << faults;
    EXPECT_EQ(log.judge.answered(), kRounds * kFramesPerRound);
    EXPECT_EQ(stored, kRecords);
    EXPECT_EQ(rows, kRecords);
    // One history-end box per round and nothing else; a history end sent
    // again after noise may have been taken twice.
    EXPECT_GE(session.boxes.size(), static_cast<std::size_t>(kRounds));
    EXPECT_LE(session.boxes.size(), static_cast<std::size_t>(kRounds + log.judge.resentAfterNoise()));
    EXPECT_TRUE(std::all_of(session.boxes.begin(), session.boxes.end(),
                            [](const SeenBox& box) { return box.text == soak::HistoryEndBoxText(); }));

    ASSERT_EQ(log.memory.size(), static_cast<std::size_t>(kRounds));
    const std::size_t settled = log.memory[kWarmUpRounds - 1];
    const std::size_t peak = *std::max_element(log.memory.begin() + kWarmUpRounds, log.memory.end());
    EXPECT_LT(peak, settled + kMemoryMargin)
        << soak::MemoryInUseName() << " grew from " << settled << " to " << peak << " bytes after the warm-up";
    std::printf("%d frames answered, %d runs of noise, %d frames resent after noise; %s %zu -> %zu -> %zu bytes\n",
                log.judge.answered(), log.judge.noise(), log.judge.resentAfterNoise(), soak::MemoryInUseName(),
                log.memory.front(), settled, log.memory.back());
}

}  // namespace
