// Stopping the monitor: while the line is idle, while it hands frames to the
// window, while the window closes, and after the device has gone.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/afx_testing.h"
#include "serial/serial_globals.h"
#include "tests/app/app_test_support.h"
#include "tests/protocol/byte_text.h"
#include "tests/protocol/trace_log.h"
#include "tests/support/cp932.h"
#include "tests/support/master_io.h"
#include "tests/support/pty.h"
#include "tests/support/window_session.h"

namespace {

using app_test::HistoryFrame;
using app_test::kBarrierGate;
using app_test::kTrip;
using app_test::kUnknownExit;
using app_test::PumpAndCollect;
using app_test::PortIsFree;
using app_test::PumpForBytes;
using std::chrono::milliseconds;
using test_support::Cp932;
using test_support::Utf8;
using Clock = std::chrono::steady_clock;

// Well below the 2000 ms after which a monitor that does not end is cut off.
constexpr auto kPromptly = milliseconds(1500);

const std::string kForcedStop = Cp932("シリアル受信監視イベント処理スレッド強制停止");

milliseconds Since(Clock::time_point start) {
    return std::chrono::duration_cast<milliseconds>(Clock::now() - start);
}

Bytes Joined(const std::vector<Bytes>& frames) {
    Bytes bytes;
    for (const Bytes& frame : frames) bytes.insert(bytes.end(), frame.begin(), frame.end());
    return bytes;
}

std::vector<std::string> BoxTexts(const WindowSession& session) {
    std::vector<std::string> texts;
    for (const SeenBox& box : session.boxes) texts.push_back(Utf8(box.text));
    return texts;
}

// Waits, without running the window thread's events, until the program has
// read what was written to the line: the monitor is then busy with the
// batch and soon needs the window thread for its first status text. The
// bytes reach the slave's queue a moment after the write returns.
bool WaitUntilTaken(int slave) {
    const auto waiting = [slave] {
        int count = -1;
        return ioctl(slave, FIONREAD, &count) == 0 ? count : -1;
    };
    const Clock::time_point arrival = Clock::now() + milliseconds(200);
    while (waiting() == 0 && Clock::now() < arrival) std::this_thread::sleep_for(milliseconds(1));
    const Clock::time_point deadline = Clock::now() + milliseconds(5000);
    while (waiting() > 0 && Clock::now() < deadline) std::this_thread::sleep_for(milliseconds(1));
    return waiting() == 0;
}

class MonitorStopTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(unit.ok()) << unit.error();
        ASSERT_TRUE(session.ok());
        session.PointPort(1, unit.slavePath());
    }
    void TearDown() override {
        EXPECT_TRUE(session.startupBoxes.empty());
        EXPECT_TRUE(PortIsFree(unit.slavePath()));
    }

    bool Write(const Bytes& bytes) { return test_support::WriteAll(unit.master(), bytes); }

    // The slave is kept open too, to look at its input queue.
    test_support::PseudoTerminal unit{true};
    WindowSession session{app_test::SampleDatabase()};
};

TEST_F(MonitorStopTest, WhileIdleEndsAtOnce) {
    session.Run([&](CTollvueDialog& dialog) {
        // The monitor has answered and waits for the line again.
        ASSERT_TRUE(Write(Hex("F0")));
        ASSERT_EQ(HexText(PumpForBytes(unit.master(), 1)), "F8");

        const Clock::time_point start = Clock::now();
        dialog.StopMonitor();
        EXPECT_LT(Since(start), kPromptly);
        EXPECT_EQ(dialog.monitorThread, nullptr);
        EXPECT_EQ(dialog.monitorStopped, TRUE);
        EXPECT_EQ(WaitForSingleObject(dialog.stopEvent, 0), static_cast<DWORD>(WAIT_TIMEOUT));

        // No one answers any more.
        ASSERT_TRUE(Write(Hex("24")));
        EXPECT_EQ(HexText(PumpAndCollect(unit.master())), "");
    });
    EXPECT_TRUE(session.boxes.empty()) << testing::PrintToString(BoxTexts(session));
}

// A stop while the monitor waits for the window to take a status text or a
// record: the window thread goes on serving it, and the monitor finishes
// its batch.
TEST_F(MonitorStopTest, DuringHandOffEndsPromptly) {
    const std::vector<Bytes> frames = {Hex("F0"), Hex("23 08 00 2B"), Hex("23 02 03 28"), HistoryFrame(kTrip),
                                       HistoryFrame(kBarrierGate), HistoryFrame(kUnknownExit)};
    std::string replies;
    std::size_t rows = 0;
    session.Run([&](CTollvueDialog& dialog) {
        ASSERT_TRUE(Write(Joined(frames)));
        ASSERT_TRUE(WaitUntilTaken(unit.slave()));

        const Clock::time_point start = Clock::now();
        dialog.StopMonitor();
        EXPECT_LT(Since(start), kPromptly);
        EXPECT_EQ(dialog.monitorStopped, TRUE);

        replies = HexText(PumpAndCollect(unit.master()));
        rows = ListRows(dialog).size();
    });
    EXPECT_TRUE(session.boxes.empty()) << testing::PrintToString(BoxTexts(session));
    EXPECT_EQ(replies, "F8 AA AA AA AA AA");
    EXPECT_EQ(rows, 3u);
}

// Closing the window while frames are on their way: the monitor finishes the
// batch, its history-end box gives way at once, and nothing is forced. The
// trace shows what was answered: closing the port discards replies that
// the unit has not read yet.
TEST_F(MonitorStopTest, ClosingRightAfterFrames) {
    const std::vector<std::pair<Bytes, BYTE>> frames = {
        {Hex("F0"), 0xF8}, {Hex("23 08 00 2B"), 0xAA}, {Hex("23 02 03 28"), 0xAA},
        {HistoryFrame(kTrip), 0xAA}, {Hex("23 05 00 28"), 0xAA}};
    Bytes bytes;
    std::vector<std::string> expected = {"t " + Cp932("＊＊＊＊＊＊＊＊アプリケーション起動＊＊＊＊＊＊＊＊")};
    for (const auto& [frame, reply] : frames) {
        bytes.insert(bytes.end(), frame.begin(), frame.end());
        expected.insert(expected.end(), {std::string("t onReceive"), "d " + HexText(frame), std::string("t onSend"),
                                         "d " + HexText(Bytes{reply})});
    }
    TraceLog log;
    Clock::time_point closing;
    session.Run([&](CTollvueDialog&) {
        ASSERT_TRUE(Write(bytes));
        // The window thread serves the monitor's first call only once the
        // window has begun to close.
        ASSERT_TRUE(WaitUntilTaken(unit.slave()));
        closing = Clock::now();
    });
    EXPECT_LT(Since(closing), kPromptly);
    EXPECT_TRUE(session.boxes.empty()) << testing::PrintToString(BoxTexts(session));
    EXPECT_EQ(TraceLog::Take(), expected);
}

// The unit's end of a line that the test can take away while the program
// holds the other end.
class VanishingLine {
public:
    VanishingLine() {
        m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        char name[256] = {};
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0 ||
            ptsname_r(m_master, name, sizeof name) != 0) {
            Close();
            return;
        }
        m_device = name;
    }
    ~VanishingLine() { Close(); }
    VanishingLine(const VanishingLine&) = delete;
    VanishingLine& operator=(const VanishingLine&) = delete;

    int master() const { return m_master; }
    const std::string& device() const { return m_device; }
    void Close() {
        if (m_master >= 0) close(m_master);
        m_master = -1;
    }

private:
    int m_master = -1;
    std::string m_device;
};

milliseconds ProcessCpuTime() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return milliseconds(now.tv_sec * 1000 + now.tv_nsec / 1'000'000);
}

// The device goes away under the program: it says so once, then waits for
// nothing but the stop, while the window stays usable.
TEST(DeviceGone, ReportedOnceThenQuiet) {
    VanishingLine line;
    ASSERT_GE(line.master(), 0);
    WindowSession session{app_test::SampleDatabase()};
    ASSERT_TRUE(session.ok());
    session.PointPort(1, line.device());
    session.answers = {IDNO};
    const std::string lost =
        Cp932("通信ポートとの接続が切れました(COM1)\n接続を確認して再起動して下さい");
    milliseconds cpu{};
    std::size_t lostBoxes = 0;
    bool usable = false;
    Clock::time_point closing;
    session.Run([&](CTollvueDialog& dialog) {
        ASSERT_TRUE(test_support::WriteAll(line.master(), Hex("F0")));
        ASSERT_EQ(HexText(PumpForBytes(line.master(), 1)), "F8");

        line.Close();
        ASSERT_TRUE(afxtest::PumpUntil([&] { return !session.boxes.empty(); }));

        // The window thread sleeps; a monitor that spins would use the time.
        const milliseconds before = ProcessCpuTime();
        std::this_thread::sleep_for(milliseconds(1500));
        cpu = ProcessCpuTime() - before;

        afxtest::Pump(300);
        for (const SeenBox& box : session.boxes) lostBoxes += box.text == lost ? 1u : 0u;

        // Enter asks before ending; No keeps the window.
        afxtest::SendKey(afxtest::Key::Enter);
        afxtest::Pump(100);
        usable = afxtest::IsVisible(&dialog) && afxtest::FindModalDialog() == &dialog;
        closing = Clock::now();
    });
    EXPECT_LT(Since(closing), kPromptly);
    EXPECT_LT(cpu, milliseconds(750));
    EXPECT_EQ(lostBoxes, 1u);
    ASSERT_EQ(session.boxes.size(), 2u) << testing::PrintToString(BoxTexts(session));
    EXPECT_EQ(session.boxes[0].text, lost) << Utf8(session.boxes[0].text);
    EXPECT_EQ(session.boxes[0].icon, MB_ICONERROR);
    EXPECT_EQ(session.boxes[0].buttons, std::vector<int>{IDOK});
    EXPECT_EQ(session.boxes[1].text, Cp932("終了します。よろしいですか？"));
    EXPECT_TRUE(usable);
}

}  // namespace
