// A stop requested in any phase of a session ends the monitor cleanly and
// at once: no forced stop, no crash, whatever the monitor was doing.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

#include "tests/soak/soak_session.h"
#include "tests/soak/unit_thread.h"
#include "tests/soak/window_wait.h"
#include "tests/support/afx_testing.h"
#include "tests/support/case_name.h"
#include "tests/support/cp932.h"
#include "tests/support/pty.h"
#include "tests/support/window_session.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kRecords = 40;
constexpr int kSessionFrames = kRecords + 4;
// Well inside the 2 s after which the stop is forced, and generous for a
// loaded machine and the sanitizers.
constexpr auto kPromptStop = 1s;

enum class Request {
    EndWindow,       // the window ends as soon as the phase is reached
    AfterHandOff,    // the window thread stops serving; it ends once the next record waits for it
    QuitWithEndBox,  // the history-end box stays open; the process is asked to end
};

struct StopCase {
    const char* name;
    int framesSent;  // the first frames of the session that the unit sends
    int answered;    // the stop is requested once these are answered
    Request request;
    const char* status;  // the status line then; null: any
};

const StopCase kCases[] = {
    {"BeforeTheSetup", 0, 0, Request::EndWindow, "初期状態(ｾｯﾄｱｯﾌﾟｺﾏﾝﾄﾞ待ち)"},
    {"AfterTheSetup", 1, 1, Request::EndWindow, "ｾｯﾄｱｯﾌﾟｺﾏﾝﾄﾞ受信(ｲﾆｼｬﾗｲｽﾞｺﾏﾝﾄﾞ待ち)"},
    {"AfterTheInitialize", 2, 2, Request::EndWindow, "ｲﾆｼｬﾗｲｽﾞｺﾏﾝﾄﾞ受信(ｶｰﾄﾞ状態取得待ち)"},
    {"AfterTheCardStatus", 3, 3, Request::EndWindow, "カード確認"},
    {"MidHistoryWithFramesStillArriving", kSessionFrames, 3 + kRecords / 4, Request::EndWindow, nullptr},
    // The record of the first history frame is on its way to the window.
    {"DuringARecordHandOff", kSessionFrames, 3, Request::AfterHandOff, "カード確認"},
    {"WithTheHistoryEndBoxOpen", kSessionFrames, kSessionFrames, Request::QuitWithEndBox, "履歴終了ｺﾏﾝﾄﾞ受信"},
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

class StopInEveryPhase : public testing::TestWithParam<StopCase> {};

TEST_P(StopInEveryPhase, EndsPromptlyWithoutAForcedStop) {
    const StopCase& c = GetParam();
    test_support::PseudoTerminal pty;
    ASSERT_TRUE(pty.ok()) << pty.error();
    WindowSession session(soak::SoakDatabase());
    ASSERT_TRUE(session.ok());
    session.PointPort(1, pty.slavePath());
    Clock::time_point requested;
    if (c.request == Request::QuitWithEndBox) {
        afxtest::InstallQuitSignals();
        // The box runs its own loop on the window thread, so the request is
        // made from there, as soon as the box shows.
        session.leaveOpen = [&requested](const std::string& text) {
            if (text != soak::HistoryEndBoxText()) return false;
            if (requested == Clock::time_point()) {
                requested = Clock::now();
                kill(getpid(), SIGTERM);
            }
            return true;
        };
    }

    std::vector<simunit::ScriptItem> script = simunit::BuildSessionScript(soak::SoakCard(kRecords, 7), {});
    script.resize(static_cast<std::size_t>(c.framesSent));
    if (!script.empty()) script.front().untilAnswered = true;
    // For the hand-off the unit holds the next frame back until the window
    // thread has stopped serving.
    const std::size_t held = c.request == Request::AfterHandOff ? static_cast<std::size_t>(c.answered) : script.size();
    std::atomic<bool> release{false};
    std::atomic<int> answered{0};
    soak::UnitThread unit;
    std::string status;
    int stored = -1;
    session.Run([&](CTollvueDialog& dialog) {
        if (!script.empty()) {
            unit.Start([&](int stopFd) {
                simunit::PlayOptions options;
                options.splitSeed = 5;
                options.quietTime = 20ms;
                options.stopFd = stopFd;
                options.onFrame = [&](const simunit::FrameReport& frame) {
                    if (frame.verdict == simunit::Verdict::Answered) ++answered;
                };
                const auto middle = script.begin() + static_cast<std::ptrdiff_t>(held);
                if (simunit::PlayRound(pty.master(), {script.begin(), middle}, options).interrupted) return;
                if (middle == script.end()) return;
                while (!release.load()) {
                    if (simunit::SleepUntil(Clock::now() + 1ms, stopFd) != simunit::WaitStatus::Ready) return;
                }
                simunit::PlayRound(pty.master(), {middle, script.end()}, options);
            });
        }
        ASSERT_TRUE(soak::ServeWindowUntil([&] { return answered.load() >= c.answered; }, 20s));
        switch (c.request) {
            case Request::EndWindow:
                break;
            case Request::AfterHandOff:
                // The reply goes out before the record is handed over, and the
                // hand-off waits for the window thread.
                release.store(true);
                ASSERT_TRUE(soak::BlockWindowUntil([&] { return answered.load() > c.answered; }, 20s));
                soak::BlockWindowUntil([] { return false; }, 100ms);
                break;
            case Request::QuitWithEndBox:
                EXPECT_TRUE(soak::ServeWindowUntil([&] { return !afxtest::IsVisible(&dialog); }, 5s))
                    << "the request to end did not close the window";
                break;
        }
        status = test_support::Utf8(ControlText(dialog, IDC_STATUS));
        stored = dialog.historyCount;
        if (c.request != Request::QuitWithEndBox) requested = Clock::now();
    });
    const Clock::duration took = Clock::now() - requested;
    unit.Stop();

    EXPECT_TRUE(session.startupBoxes.empty());
    EXPECT_TRUE(std::none_of(session.boxes.begin(), session.boxes.end(), [](const SeenBox& box) {
        return box.text == soak::ForcedStopBoxText();
    })) << "the monitor had to be stopped by force";
    EXPECT_LT(took, kPromptStop) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    if (c.status != nullptr) {
        EXPECT_EQ(status, c.status);
    }
    if (c.request == Request::AfterHandOff) {
        EXPECT_EQ(stored, 0) << "the record was not held up in its hand-off";
    }
    if (c.request == Request::QuitWithEndBox) {
        ASSERT_EQ(session.boxes.size(), 1u);
        EXPECT_EQ(session.boxes[0].text, soak::HistoryEndBoxText());
        EXPECT_EQ(stored, kRecords);
    }
}

INSTANTIATE_TEST_SUITE_P(Phases, StopInEveryPhase, testing::ValuesIn(kCases), CaseName());

}  // namespace
