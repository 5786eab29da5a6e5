#include <gtest/gtest.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <thread>

#include "protocol/frame.h"
#include "simunit/frame_encoder.h"
#include "simunit/pseudo_terminal.h"
#include "simunit/report_text.h"
#include "simunit/session_player.h"
#include "tests/simunit/fake_program.h"
#include "tests/support/case_name.h"

namespace {

using namespace std::chrono_literals;
using simunit::Card;
using simunit::CardRecord;
using simunit::Clock;
using simunit::FrameReport;
using simunit::PlayOptions;
using simunit::RoundReport;
using simunit::ScriptOptions;
using simunit::Verdict;

Card TwoRecords() {
    Card card;
    card.records = {CardRecord{2026, 11, 3, 8, 15, 42, 0x123, 0x456, 0x321, 0x654, 1250},
                    CardRecord{2026, 11, 4, 9, 0, 0, 0x110, 0x211, 0x110, 0x211, 500}};
    return card;
}

Card NoCard() {
    Card card;
    card.inserted = false;
    return card;
}

PlayOptions Quick() {
    PlayOptions options;
    options.resendTimeout = 300ms;
    options.retries = 2;
    options.quietTime = 150ms;
    return options;
}

const FrameReport* Find(const RoundReport& round, const std::string& labelStart) {
    for (const FrameReport& frame : round.frames) {
        if (frame.label.rfind(labelStart, 0) == 0) return &frame;
    }
    return nullptr;
}

std::string Dump(const RoundReport& round) {
    std::string text;
    for (std::size_t i = 0; i < round.frames.size(); ++i) {
        text += simunit::FormatFrameLine(1, i + 1, round.frames[i]) + "\n";
    }
    return text + "stray: " + simunit::HexBytes(round.strayReplies);
}

bool IsHistory(const SeenFrame& seen) {
    return seen.valid && seen.bytes.size() == frame::kHistoryLength;
}

struct Expect {
    const char* label;  // the start of a frame's label
    Verdict verdict;
    int attempts;
};

struct PolicyCase {
    const char* name;
    Card card;
    ScriptOptions script;
    FakeProgram::Policy policy;
    bool clean;
    std::vector<Expect> expects;
};

class PlayerAgainstResponder : public testing::TestWithParam<PolicyCase> {};

TEST_P(PlayerAgainstResponder, ReportsWhatCameBack) {
    const PolicyCase& c = GetParam();
    simunit::PseudoTerminal pty;
    ASSERT_TRUE(pty.ok()) << pty.error();
    FakeProgram program(pty.slavePath(), c.policy);
    const RoundReport round =
        simunit::PlayRound(pty.master(), simunit::BuildSessionScript(c.card, c.script), Quick());

    EXPECT_EQ(round.Clean(), c.clean) << Dump(round);
    for (const Expect& expect : c.expects) {
        const FrameReport* frame = Find(round, expect.label);
        ASSERT_NE(frame, nullptr) << expect.label;
        EXPECT_EQ(frame->verdict, expect.verdict)
            << expect.label << ": " << simunit::VerdictName(frame->verdict);
        EXPECT_EQ(frame->attempts, expect.attempts) << expect.label;
    }
}

ScriptOptions Disturbed() {
    ScriptOptions options;
    options.garbage = true;
    options.badChecksum = true;
    return options;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerAgainstResponder,
    testing::Values(
        PolicyCase{"RightRepliesAnswerEveryFrameOnce", TwoRecords(), {}, AnswerRight, true,
                   {{"setup", Verdict::Answered, 1},
                    {"initialize", Verdict::Answered, 1},
                    {"card status: inserted", Verdict::Answered, 1},
                    {"history 1/2", Verdict::Answered, 1},
                    {"history 2/2", Verdict::Answered, 1},
                    {"history end", Verdict::Answered, 1}}},
        PolicyCase{"NoCardEndsAtTheStatus", NoCard(), {}, AnswerRight, true,
                   {{"card status: none", Verdict::Answered, 1}}},
        PolicyCase{"WrongReplyIsResentThenFails", TwoRecords(), {},
                   [](const SeenFrame&) { return std::vector<BYTE>{frame::kReplyAccepted}; },
                   false,
                   {{"setup", Verdict::WrongReply, 3}, {"initialize", Verdict::NotSent, 0}}},
        PolicyCase{"SilenceIsResentThenFails", TwoRecords(), {},
                   [](const SeenFrame&) { return std::vector<BYTE>{}; }, false,
                   {{"setup", Verdict::NoReply, 3}, {"history end", Verdict::NotSent, 0}}},
        PolicyCase{"UnansweredFirstSendIsResent", TwoRecords(), {},
                   [](const SeenFrame& seen) {
                       return IsHistory(seen) && seen.repeat == 0 ? std::vector<BYTE>{}
                                                                  : AnswerRight(seen);
                   },
                   true,
                   {{"history 1/2", Verdict::Answered, 2},
                    {"history 2/2", Verdict::Answered, 2},
                    {"history end", Verdict::Answered, 1}}},
        PolicyCase{"ReplyOnlyAfterTheLastRetryStillFails", TwoRecords(), {},
                   [](const SeenFrame& seen) {
                       return IsHistory(seen) && seen.repeat < 3 ? std::vector<BYTE>{}
                                                                 : AnswerRight(seen);
                   },
                   false, {{"history 1/2", Verdict::NoReply, 3}}},
        PolicyCase{"TwoRepliesToOneFrameAreCaught", TwoRecords(), {},
                   [](const SeenFrame& seen) {
                       std::vector<BYTE> reply = AnswerRight(seen);
                       if (seen.bytes[0] == frame::kHashLead && seen.bytes[1] == frame::kTypeInitialize) {
                           reply.push_back(frame::kReplyAccepted);
                       }
                       return reply;
                   },
                   false, {{"initialize", Verdict::Duplicate, 1}}},
        PolicyCase{"DisturbancesGetNoReply", TwoRecords(), Disturbed(), AnswerRight, true,
                   {{"garbage", Verdict::Ignored, 1},
                    {"bad checksum: initialize", Verdict::Ignored, 1},
                    {"bad checksum: history 1/2", Verdict::Ignored, 1},
                    {"history 1/2", Verdict::Answered, 1},
                    {"history end", Verdict::Answered, 1}}},
        PolicyCase{"AnsweredGarbageIsCaught", TwoRecords(), Disturbed(),
                   [](const SeenFrame& seen) {
                       return seen.valid ? AnswerRight(seen)
                                         : std::vector<BYTE>{frame::kReplyAccepted};
                   },
                   false,
                   {{"garbage", Verdict::Unexpected, 1},
                    {"bad checksum: initialize", Verdict::Unexpected, 1},
                    {"history end", Verdict::Answered, 1}}}),
    CaseName());

TEST(Player, RightSessionReachesTheProgramInOrderWithLatencies) {
    simunit::PseudoTerminal pty;
    ASSERT_TRUE(pty.ok()) << pty.error();
    FakeProgram program(pty.slavePath(), AnswerRight);
    const auto script = simunit::BuildSessionScript(TwoRecords(), {});
    const RoundReport round = simunit::PlayRound(pty.master(), script, Quick());
    ASSERT_TRUE(round.Clean());

    const std::vector<SeenFrame> seen = program.frames();
    ASSERT_EQ(seen.size(), script.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_TRUE(seen[i].valid);
        EXPECT_EQ(seen[i].bytes, script[i].bytes);
        const auto latency = round.frames[i].AnswerLatency();
        ASSERT_TRUE(latency.has_value());
        EXPECT_GE(*latency, Clock::duration::zero());
    }
}

struct BatchCase {
    const char* name;
    bool oneFramePerRead;
    std::vector<int> attempts;  // per frame
};

class PlayerBatches : public testing::TestWithParam<BatchCase> {};

TEST_P(PlayerBatches, SendSeveralFramesInOneWrite) {
    const BatchCase& c = GetParam();
    simunit::PseudoTerminal pty;
    ASSERT_TRUE(pty.ok()) << pty.error();
    FakeProgram::Options fake;
    fake.oneFramePerRead = c.oneFramePerRead;
    fake.readDelay = 30ms;  // lets a whole write arrive before the read
    FakeProgram program(pty.slavePath(), AnswerRight, fake);
    PlayOptions options = Quick();
    options.batch = 3;
    const RoundReport round =
        simunit::PlayRound(pty.master(), simunit::BuildSessionScript(TwoRecords(), {}), options);

    EXPECT_TRUE(round.Clean()) << Dump(round);
    ASSERT_EQ(round.frames.size(), c.attempts.size());
    for (std::size_t i = 0; i < c.attempts.size(); ++i) {
        EXPECT_EQ(round.frames[i].verdict, Verdict::Answered) << round.frames[i].label;
        EXPECT_EQ(round.frames[i].attempts, c.attempts[i]) << round.frames[i].label;
        EXPECT_EQ(round.frames[i].batchSize, 3) << round.frames[i].label;
    }
    // The first write held setup, initialize and card status: 1 + 4 + 4 bytes.
    const auto reads = program.reads();
    ASSERT_FALSE(reads.empty());
    EXPECT_EQ(reads.front().size(), 9u);
}

INSTANTIATE_TEST_SUITE_P(
    Readers, PlayerBatches,
    testing::Values(BatchCase{"ReaderTakingEveryFrame", false, {1, 1, 1, 1, 1, 1}},
                    // As the program does, only the first frame of a read
                    // counts; the others are sent again on their own.
                    BatchCase{"ReaderTakingOneFramePerRead", true, {1, 2, 2, 1, 2, 2}}),
    CaseName());

TEST(Player, SplitWritesReachTheProgramInPiecesYetWholeAndInOrder) {
    simunit::PseudoTerminal pty;
    ASSERT_TRUE(pty.ok()) << pty.error();
    FakeProgram program(pty.slavePath(), AnswerRight);
    while (!program.opened()) std::this_thread::sleep_for(1ms);
    PlayOptions options = Quick();
    options.batch = 3;  // pieces may also cut across frames
    options.splitSeed = 7;
    options.splitPause = 20ms;
    const auto script = simunit::BuildSessionScript(TwoRecords(), {});
    const RoundReport round = simunit::PlayRound(pty.master(), script, options);

    EXPECT_TRUE(round.Clean()) << Dump(round);
    const std::vector<SeenFrame> seen = program.frames();
    ASSERT_EQ(seen.size(), script.size());
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i].bytes, script[i].bytes) << i;
    EXPECT_GT(program.reads().size(), script.size());
}

TEST(Player, PacedFrameTakesItsLineTime) {
    simunit::PseudoTerminal pty;
    ASSERT_TRUE(pty.ok()) << pty.error();
    FakeProgram program(pty.slavePath(), AnswerRight);
    while (!program.opened()) std::this_thread::sleep_for(1ms);
    const auto bytes = simunit::EncodeHistoryFrame(TwoRecords().records[0]);

    const Clock::time_point start = Clock::now();
    const auto result = simunit::WriteBytes(pty.master(), bytes.data(), bytes.size(), true,
                                            start + 10s, -1);
    const Clock::duration took = Clock::now() - start;

    ASSERT_EQ(result.status, simunit::WaitStatus::Ready);
    EXPECT_GE(took, simunit::kByteTime * 30);  // 34.4 ms at 9600 baud 8E1
    EXPECT_LT(took, 5s);
    for (int i = 0; i < 200 && program.frames().empty(); ++i) std::this_thread::sleep_for(10ms);
    ASSERT_EQ(program.frames().size(), 1u);
    EXPECT_TRUE(program.frames()[0].valid);
    EXPECT_GT(program.reads().size(), 1u);  // the bytes came one by one, not in one write
}

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

TEST(Player, ProgramOpeningLateIsWaitedForWithoutSpinning) {
    simunit::PseudoTerminal pty;  // nobody holds the slave: the master reports a hang-up
    ASSERT_TRUE(pty.ok()) << pty.error();
    FakeProgram::Options fake;
    fake.openDelay = 600ms;
    FakeProgram program(pty.slavePath(), AnswerRight, fake);
    auto script = simunit::BuildSessionScript(TwoRecords(), {});
    script.front().untilAnswered = true;
    PlayOptions options = Quick();
    options.resendTimeout = 100ms;

    const double cpuBefore = ThreadCpuSeconds();
    const Clock::time_point start = Clock::now();
    const RoundReport round = simunit::PlayRound(pty.master(), script, options);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = ThreadCpuSeconds() - cpuBefore;

    EXPECT_TRUE(round.Clean());
    const FrameReport& setup = round.frames.front();
    EXPECT_EQ(setup.verdict, Verdict::Answered);
    EXPECT_GT(setup.attempts, 1);
    EXPECT_EQ(setup.replies.size(), 1u);
    EXPECT_GE(setup.lateReplies, 1);  // the setups sent before the open were answered too
    EXPECT_GE(wall, 0.6);
    EXPECT_LT(cpu, wall / 2) << "the wait for the program must sleep, not spin";
}

TEST(Player, StopDescriptorEndsAWaitingRound) {
    simunit::PseudoTerminal pty;
    ASSERT_TRUE(pty.ok()) << pty.error();
    const int stop = eventfd(0, EFD_CLOEXEC);
    ASSERT_GE(stop, 0);
    auto script = simunit::BuildSessionScript(TwoRecords(), {});
    script.front().untilAnswered = true;
    PlayOptions options = Quick();
    options.stopFd = stop;
    std::thread stopper([stop] {
        std::this_thread::sleep_for(300ms);
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = write(stop, &one, sizeof one);
    });

    const Clock::time_point start = Clock::now();
    const RoundReport round = simunit::PlayRound(pty.master(), script, options);
    const Clock::duration took = Clock::now() - start;
    stopper.join();
    close(stop);

    EXPECT_TRUE(round.interrupted);
    EXPECT_FALSE(round.completed);
    EXPECT_TRUE(round.Faultless());
    EXPECT_EQ(round.frames.front().verdict, Verdict::Interrupted);
    EXPECT_EQ(round.frames.back().verdict, Verdict::NotSent);
    EXPECT_LT(took, 10s);
}

}  // namespace
