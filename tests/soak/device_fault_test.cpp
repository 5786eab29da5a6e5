// The device going away under the running program, and a device that
// another program holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>

#include "tests/soak/port_holder.h"
#include "tests/soak/process_usage.h"
#include "tests/soak/soak_session.h"
#include "tests/soak/unit_thread.h"
#include "tests/soak/window_wait.h"
#include "tests/support/afx_testing.h"
#include "tests/support/cp932.h"
#include "tests/support/master_io.h"
#include "tests/support/pty.h"
#include "tests/support/window_session.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kRecords = 5;
constexpr auto kPromptStop = 1s;
constexpr auto kIdleTime = 2000ms;
// A spinning monitor would take a whole core; a waiting one next to none.
constexpr double kMostIdleCpuShare = 0.25;

long long Milliseconds(Clock::duration time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time).count();
}

std::size_t CountBoxes(const WindowSession& session, const std::string& text) {
    return static_cast<std::size_t>(std::count_if(session.boxes.begin(), session.boxes.end(),
                                                  [&](const SeenBox& box) { return box.text == text; }));
}

// The session up to the records, with no history end: the device goes while
// the program waits for more.
std::vector<simunit::ScriptItem> SessionWithoutItsEnd() {
    std::vector<simunit::ScriptItem> script = simunit::BuildSessionScript(soak::SoakCard(kRecords, 3), {});
    script.pop_back();
    script.front().untilAnswered = true;
    return script;
}

class DeviceFault : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty->ok()) << pty->error();
        ASSERT_TRUE(session.ok());
        session.PointPort(1, pty->slavePath());
    }

    // Plays the script on the unit's thread while the window thread serves.
    bool Play(const std::vector<simunit::ScriptItem>& script) {
        soak::UnitThread unit;
        bool clean = false;
        unit.Start([&](int stopFd) {
            simunit::PlayOptions options;
            options.stopFd = stopFd;
            options.quietTime = 20ms;
            clean = simunit::PlayRound(pty->master(), script, options).Clean();
        });
        const bool ended = soak::ServeWindowUntil([&] { return unit.done(); }, 20s);
        unit.Stop();
        return ended && clean;
    }

    std::unique_ptr<test_support::PseudoTerminal> pty = std::make_unique<test_support::PseudoTerminal>();
    WindowSession session{soak::SoakDatabase()};
};

TEST_F(DeviceFault, VanishingMidSessionIsToldOnceThenTheMonitorIdlesAndTheWindowStaysUsable) {
    Clock::time_point requested;
    session.Run([&](CTollvueDialog& dialog) {
        ASSERT_TRUE(Play(SessionWithoutItsEnd()));
        // The last record reaches the list just after its reply.
        ASSERT_TRUE(soak::ServeWindowUntil([&] { return dialog.historyCount == kRecords; }, 5s))
            << dialog.historyCount << " of " << kRecords << " records listed";

        pty.reset();  // the cable is pulled
        ASSERT_TRUE(soak::ServeWindowUntil([&] { return !session.boxes.empty(); }, 5s)) << "no word of the lost device";

        const double cpuBefore = soak::ProcessCpuSeconds();
        const Clock::time_point wallBefore = Clock::now();
        soak::ServeMonitorOnlyFor(kIdleTime);
        const double cpu = soak::ProcessCpuSeconds() - cpuBefore;
        const double wall = std::chrono::duration<double>(Clock::now() - wallBefore).count();
        EXPECT_LT(cpu, wall * kMostIdleCpuShare)
            << "the monitor spins after the device went: " << cpu << " s CPU in " << wall << " s";

        // The window still answers: Exit asks, and No keeps it open with
        // what it received.
        session.answers.push_back(IDNO);
        Command(dialog, IDOK);
        EXPECT_TRUE(afxtest::IsVisible(&dialog));
        EXPECT_EQ(afxtest::ListRowCount(dialog.historyList), kRecords);
        requested = Clock::now();
    });
    const Clock::duration took = Clock::now() - requested;

    EXPECT_TRUE(session.startupBoxes.empty());
    ASSERT_EQ(session.boxes.size(), 2u);
    EXPECT_EQ(session.boxes[0].text, soak::PortLostBoxText()) << test_support::Utf8(session.boxes[0].text);
    EXPECT_EQ(session.boxes[0].icon, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(session.boxes[1].text, soak::ExitQuestionText());
    EXPECT_LT(took, kPromptStop) << Milliseconds(took) << " ms";
}

// The monitor asks for its box while the window thread is busy, and the
// window then closes: the box must not hold up the stop.
TEST_F(DeviceFault, VanishingJustBeforeTheWindowClosesNeitherShowsItsBoxNorHoldsUpTheStop) {
    Clock::time_point requested;
    session.Run([&](CTollvueDialog&) {
        ASSERT_TRUE(Play(SessionWithoutItsEnd()));
        pty.reset();
        soak::BlockWindowUntil([] { return false; }, 300ms);
        requested = Clock::now();
    });
    const Clock::duration took = Clock::now() - requested;

    EXPECT_TRUE(session.startupBoxes.empty());
    EXPECT_EQ(CountBoxes(session, soak::PortLostBoxText()), 0u);
    EXPECT_EQ(CountBoxes(session, soak::ForcedStopBoxText()), 0u) << "the monitor had to be stopped by force";
    EXPECT_LT(took, kPromptStop) << Milliseconds(took) << " ms";
}

TEST_F(DeviceFault, PortHeldByAnotherProgramIsToldAtStartAndTheWindowStaysWithoutAMonitor) {
    soak::PortHolder holder(pty->slavePath());
    ASSERT_TRUE(holder.ok());
    std::vector<BYTE> replies{0};
    session.Run([&](CTollvueDialog& dialog) {
        EXPECT_TRUE(afxtest::IsVisible(&dialog));
        EXPECT_TRUE(dialog.monitorStopped);
        EXPECT_EQ(ControlText(dialog, IDC_STATUS), test_support::Cp932("初期状態(ｾｯﾄｱｯﾌﾟｺﾏﾝﾄﾞ待ち)"));
        // Nothing on the line reaches the program.
        ASSERT_TRUE(test_support::WriteAll(pty->master(), {0xF0}));
        replies = test_support::DrainFor(pty->master(), 300ms);
    });

    ExpectOnlyThePortBox(session);
    EXPECT_TRUE(session.boxes.empty());
    EXPECT_TRUE(replies.empty());
}

}  // namespace
