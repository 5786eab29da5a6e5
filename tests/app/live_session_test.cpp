// The session with the unit over a pseudo-terminal, with the program's own
// monitor thread receiving: replies, status texts, the list, the boxes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "simunit/report_text.h"
#include "simunit/session_player.h"
#include "simunit/session_script.h"
#include "tests/app/app_test_support.h"
#include "tests/protocol/byte_text.h"
#include "tests/protocol/trace_log.h"
#include "tests/support/afx_testing.h"
#include "tests/support/case_name.h"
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
using app_test::PumpForBytes;
using test_support::Cp932;
using test_support::Utf8;
using Rows = std::vector<std::vector<std::string>>;

const std::string kHistoryEndMessage =
    Cp932("履歴終了のコマンドを受信しました\nすべての履歴を取得出来たはずです");

std::vector<std::string> Row(std::vector<std::string> utf8) {
    for (std::string& text : utf8) text = Cp932(text);
    return utf8;
}

// The three records of the card, the trip received twice among them.
const Rows kCardRows = {
    Row({"001", "2026年10月14日", "07時52分10秒", "東浜自動車道", "港北料金所", "東浜自動車道", "桜坂料金所",
         "1340円"}),
    Row({"002", "2026年10月19日", "11時12分56秒", "東浜自動車道", "緑川料金所", "", "", "500円"}),
    Row({"003", "2026年10月31日", "19時26分14秒", "北嶺自動車道", "青葉料金所", "NONE", "NONE", "760円"}),
};
// Copied from kCardRows during static initialisation, so it has to stay below it in this file.
const Rows kTripRow = {kCardRows[0]};

std::string RowsText(const Rows& rows) {
    std::string text;
    for (const auto& row : rows) {
        for (const std::string& cell : row) text += Utf8(cell) + " | ";
        text += "\n";
    }
    return text;
}

// A failed ASSERT leaves only this helper, before boxes[0] is read; the calling test itself goes
// on.
void ExpectOneHistoryEndBox(const WindowSession& session) {
    ASSERT_EQ(session.boxes.size(), 1u);
    EXPECT_EQ(session.boxes[0].text, kHistoryEndMessage) << Utf8(session.boxes[0].text);
    EXPECT_EQ(session.boxes[0].icon, MB_ICONINFORMATION);
    EXPECT_EQ(session.boxes[0].buttons, std::vector<int>{IDOK});
}

// Each test gets a pseudo-terminal and a window session of its own. The terminal is declared first
// and so is destroyed last, after the session that uses its slave end. SetUp points port 1 at the
// slave before a test calls Run, and TearDown checks that start-up then had nothing to report.
class LiveSessionTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(unit.ok()) << unit.error();
        ASSERT_TRUE(session.ok());
        session.PointPort(1, unit.slavePath());
    }
    void TearDown() override { EXPECT_TRUE(session.startupBoxes.empty()); }

    bool Write(const Bytes& bytes) { return test_support::WriteAll(unit.master(), bytes); }

    test_support::PseudoTerminal unit;
    WindowSession session{app_test::SampleDatabase()};
};

// When the reply goes out: after the window has shown the frame's status
// text, or at once, ahead of the record's hand-off to the window.
enum class Reply { None, AfterStatus, AtOnce, AtOnceThenRecord };

// One frame and what must follow it. With Reply::None the reply byte is a mere filler, and the
// status repeats that of the step before, since a rejected frame must leave it alone.
struct FrameStep {
    std::string label;
    Bytes bytes;
    Reply when;
    BYTE reply;
    std::string status;  // UTF-8, after the step
};

// Changes the last byte only, so the frame keeps its length and contents. The cast wraps 0xFF to
// 0x00, which still differs from the right value.
Bytes BadChecksum(Bytes frame) {
    frame.back() = static_cast<BYTE>(frame.back() + 1);
    return frame;
}

// The order matters, as each step starts from the state the one before it left. In the short
// frames the last byte is the sum of the others: 23 + 08 + 00 = 2B, so 2C is wrong. The second
// trip must be recognised as known, which needs the first one ahead of it.
std::vector<FrameStep> SessionSteps() {
    const std::string setup = "ｾｯﾄｱｯﾌﾟｺﾏﾝﾄﾞ受信(ｲﾆｼｬﾗｲｽﾞｺﾏﾝﾄﾞ待ち)";
    const std::string initialize = "ｲﾆｼｬﾗｲｽﾞｺﾏﾝﾄﾞ受信(ｶｰﾄﾞ状態取得待ち)";
    const std::string confirmed = "カード確認";
    const std::string added = "新規の履歴データ受信";
    const std::string known = "既存の履歴データ受信";
    simunit::CardRecord later = kTrip;
    // Another day makes this a record the list does not hold yet. Were it accepted in spite of its
    // checksum, the status would read the same as before, but a fourth row would show up in the
    // final comparison of the list.
    later.day = 15;
    return {
        {"setup", Hex("F0"), Reply::AfterStatus, 0xF8, setup},
        {"initialize, wrong checksum", Hex("23 08 00 2C"), Reply::None, 0, setup},
        {"initialize", Hex("23 08 00 2B"), Reply::AfterStatus, 0xAA, initialize},
        {"card status 2", Hex("23 02 02 27"), Reply::None, 0, initialize},
        {"garbage", Hex("41 42 43"), Reply::None, 0, initialize},
        {"no card", Hex("23 02 01 26"), Reply::AfterStatus, 0xAA, "カード未挿入"},
        {"card", Hex("23 02 03 28"), Reply::AfterStatus, 0xAA, confirmed},
        {"dollar", Hex("24"), Reply::AtOnce, 0xAA, confirmed},
        {"trip", HistoryFrame(kTrip), Reply::AtOnceThenRecord, 0xAA, added},
        {"barrier gate", HistoryFrame(kBarrierGate), Reply::AtOnceThenRecord, 0xAA, added},
        {"trip again", HistoryFrame(kTrip), Reply::AtOnceThenRecord, 0xAA, known},
        {"unknown exit", HistoryFrame(kUnknownExit), Reply::AtOnceThenRecord, 0xAA, added},
        {"history, wrong checksum", BadChecksum(HistoryFrame(later)), Reply::None, 0, added},
        {"history end", Hex("23 05 00 28"), Reply::AfterStatus, 0xAA, "履歴終了ｺﾏﾝﾄﾞ受信"},
        {"setup after the history", Hex("F0"), Reply::AfterStatus, 0xF8, setup},
    };
}

// Frame by frame from the window thread. While the window thread does not
// run its events, only replies that need nothing of the window can come:
// status texts are up before their replies, and history frames are answered
// before their records are listed. Rejected frames change nothing.
TEST_F(LiveSessionTest, FrameByFrame) {
    session.Run([&](CTollvueDialog& dialog) {
        for (const FrameStep& step : SessionSteps()) {
            SCOPED_TRACE(step.label);
            const std::string before = ControlText(dialog, IDC_STATUS);
            const std::size_t rows = ListRows(dialog).size();
            const std::string reply = HexText(Bytes{step.reply});
            ASSERT_TRUE(Write(step.bytes));
            switch (step.when) {
                case Reply::None:
                    EXPECT_EQ(HexText(PumpAndCollect(unit.master())), "");
                    EXPECT_EQ(ControlText(dialog, IDC_STATUS), before);
                    // Goes on with the next step of the loop, past the checks below, which are for
                    // accepted frames.
                    continue;
                case Reply::AfterStatus:
                    // DrainFor reads without running window events, so the status text cannot be
                    // set meanwhile and no reply may come. Only when PumpForBytes lets the window
                    // thread work may the reply follow.
                    EXPECT_EQ(HexText(test_support::DrainFor(unit.master(), std::chrono::milliseconds(100))), "");
                    EXPECT_EQ(HexText(PumpForBytes(unit.master(), 1)), reply);
                    break;
                case Reply::AtOnce:
                case Reply::AtOnceThenRecord:
                    // Here the reply has to come while the window thread is blocked in ReadFor.
                    // The row count is compared before any event has run, so the record cannot
                    // have been listed yet.
                    EXPECT_EQ(HexText(test_support::ReadFor(unit.master(), 1, std::chrono::milliseconds(3000))), reply);
                    EXPECT_EQ(ListRows(dialog).size(), rows);
                    break;
            }
            if (step.when == Reply::AtOnceThenRecord) {
                // The trip and the barrier gate leave the same status text, so a wait for a change
                // would miss the second. Emptying the text first makes any new text visible, and
                // the wait then lasts until the record has been taken.
                dialog.SetDlgItemText(IDC_STATUS, "");
                afxtest::PumpUntil([&] { return !ControlText(dialog, IDC_STATUS).empty(); });
            }
            const std::string status = ControlText(dialog, IDC_STATUS);
            EXPECT_EQ(status, Cp932(step.status)) << Utf8(status);
            // The box can come up later than the reply, so it is waited for before the next frame
            // is sent.
            if (step.label == "history end") afxtest::PumpUntil([&] { return !session.boxes.empty(); });
        }
        // Catches replies beyond the one each step has read, such as a second answer to the last
        // frame.
        EXPECT_EQ(HexText(PumpAndCollect(unit.master())), "");
        EXPECT_EQ(ListRows(dialog), kCardRows) << RowsText(ListRows(dialog));
        EXPECT_EQ(HistoryButtonsEnabled(dialog), (std::vector<bool>{true, true, true}));
    });
    ExpectOneHistoryEndBox(session);
}

struct BatchCase {
    std::string label;
    std::vector<Bytes> writes;  // one after another, each whole
    Bytes replies;
};

// Frames that arrive together are each answered once, in order; a stray byte
// after a frame rejects everything held from it on.
TEST_F(LiveSessionTest, SeveralFramesInOneWrite) {
    const auto together = [](std::initializer_list<Bytes> frames) {
        Bytes bytes;
        for (const Bytes& frame : frames) bytes.insert(bytes.end(), frame.begin(), frame.end());
        return bytes;
    };
    // All cases share one window, so their effects add up: only one case sends the trip, hence the
    // single row, and only one sends a history end, hence the single box. In "stray byte between
    // frames" the 41 also costs the complete frame behind it its answer, so F8 is all that comes.
    const std::vector<BatchCase> cases = {
        {"setup and initialize", {Hex("F0 23 08 00 2B")}, Hex("F8 AA")},
        {"three dollars", {Hex("24 24 24")}, Hex("AA AA AA")},
        {"initialize, card, history", {together({Hex("23 08 00 2B"), Hex("23 02 03 28"), HistoryFrame(kTrip)})},
         Hex("AA AA AA")},
        {"wrong checksum, then the frame", {Hex("23 08 00 2C 23 08 00 2B")}, Hex("AA")},
        {"history end, then setup", {Hex("23 05 00 28 F0")}, Hex("AA F8")},
        {"frame, then stray bytes", {Hex("F0 41 42")}, Hex("F8")},
        {"stray byte between frames", {Hex("F0 41 23 08 00 2B")}, Hex("F8")},
        {"frame and a half, then the rest", {Hex("F0 23 08"), Hex("00 2B")}, Hex("F8 AA")},
    };
    session.Run([&](CTollvueDialog& dialog) {
        for (const BatchCase& c : cases) {
            SCOPED_TRACE(c.label);
            Bytes replies;
            for (const Bytes& bytes : c.writes) {
                ASSERT_TRUE(Write(bytes));
                // Gives the monitor time to read the first write by itself. In the split case it
                // then holds 23 08 and has to complete the frame with the 00 2B of the second
                // write.
                afxtest::Pump(50);
            }
            replies = PumpForBytes(unit.master(), c.replies.size());
            // PumpForBytes returns as soon as enough bytes are there, so a surplus reply would go
            // unseen without this second read. Appending it makes the comparison below fail.
            const Bytes late = PumpAndCollect(unit.master());
            replies.insert(replies.end(), late.begin(), late.end());
            EXPECT_EQ(HexText(replies), HexText(c.replies));
        }
        EXPECT_EQ(ListRows(dialog), kTripRow) << RowsText(ListRows(dialog));
    });
    ExpectOneHistoryEndBox(session);
}

// The comm wait reports bytes once, when they come. Bytes that pile up while
// the monitor is busy (here: handing a record to a window thread that runs
// no events) and are more than one read takes are all answered, without
// the unit sending anything more.
TEST_F(LiveSessionTest, MoreWaitingThanOneReadTakes) {
    constexpr std::size_t kDollars = 1500;  // a read takes at most 999
    session.Run([&](CTollvueDialog& dialog) {
        ASSERT_TRUE(Write(HistoryFrame(kTrip)));
        EXPECT_EQ(HexText(test_support::ReadFor(unit.master(), 1, std::chrono::milliseconds(3000))), "AA");
        ASSERT_TRUE(Write(Bytes(kDollars, 0x24)));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const Bytes replies = PumpForBytes(unit.master(), kDollars);
        EXPECT_EQ(replies.size(), kDollars);
        EXPECT_EQ(static_cast<std::size_t>(std::count(replies.begin(), replies.end(), BYTE{0xAA})), replies.size());
        EXPECT_EQ(HexText(PumpAndCollect(unit.master())), "");
        EXPECT_EQ(ListRows(dialog), kTripRow) << RowsText(ListRows(dialog));
    });
}

// Every event reaches the trace seam as its tag and then its bytes.
TEST_F(LiveSessionTest, TraceSeesEachEvent) {
    TraceLog log;
    session.Run([&](CTollvueDialog&) {
        for (const char* frame : {"F0", "23 08 00 2C", "41 42", "24"}) {
            ASSERT_TRUE(Write(Hex(frame)));
            // Waiting out the window after each write keeps the frames apart, so that each makes
            // an event of its own in the trace. The replies are not looked at here.
            PumpAndCollect(unit.master());
        }
    });
    const std::vector<std::string> expected = {
        "t " + Cp932("＊＊＊＊＊＊＊＊アプリケーション起動＊＊＊＊＊＊＊＊"),
        "t onReceive", "d F0", "t onSend", "d F8",
        "t onErrorData", "d 23 08 00 2C",
        "t onErrorData", "d 41 42",
        "t onReceive", "d 24", "t onSend", "d AA",
    };
    // As UTF-8, so that a difference reads plainly.
    const auto readable = [](std::vector<std::string> calls) {
        for (std::string& call : calls) call = Utf8(call);
        return calls;
    };
    EXPECT_EQ(readable(TraceLog::Take()), readable(expected));
}

struct PlayerCase {
    const char* name;
    simunit::ScriptOptions script;
    int batch;
};

// GoogleTest picks up this overload to print the parameter; without it a failure would show the
// bytes of the struct.
void PrintTo(const PlayerCase& c, std::ostream* os) { *os << c.name; }

class PlayerSessionTest : public LiveSessionTest, public testing::WithParamInterface<PlayerCase> {};

// A whole session as the simulated unit plays it, from its own thread: every
// frame answered once and rightly, the card's records listed once each.
TEST_P(PlayerSessionTest, WholeCard) {
    const PlayerCase& c = GetParam();
    simunit::Card card;
    // Four records with the trip in them twice, but three rows are expected, as the repeated one
    // must not be listed again.
    card.records = {kTrip, kBarrierGate, kTrip, kUnknownExit};
    const std::vector<simunit::ScriptItem> script = simunit::BuildSessionScript(card, c.script);

    int stop[2] = {-1, -1};
    // The read end goes to the player as stopFd; the test writes to the other end when the player
    // has to be called off.
    ASSERT_EQ(pipe(stop), 0);
    simunit::PlayOptions options;
    options.batch = c.batch;
    // Replies come from a window thread that may be slow under a sanitizer.
    options.resendTimeout = std::chrono::seconds(3);
    options.quietTime = std::chrono::milliseconds(200);
    options.stopFd = stop[0];
    simunit::RoundReport report;
    session.Run([&](CTollvueDialog& dialog) {
        std::atomic<bool> done{false};
        // The player needs its own thread because it waits for replies, and some of these come
        // only while the window thread runs its events below. The flag is set after the report is
        // stored, so once it is seen the round is over.
        std::thread player([&] {
            report = simunit::PlayRound(unit.master(), script, options);
            done = true;
        });
        if (!afxtest::PumpUntil([&] { return done.load(); }, 120000)) {
            // A failure is noted without leaving the lambda: returning with the player still
            // joinable would end the whole program in the thread's destructor. The byte in the
            // pipe asks the player to stop, and pumping goes on so that the window can serve what
            // is still under way.
            ADD_FAILURE() << "the session did not end";
            EXPECT_EQ(write(stop[1], "x", 1), 1);
            afxtest::PumpUntil([&] { return done.load(); }, 10000);
        }
        player.join();
        EXPECT_EQ(ListRows(dialog), kCardRows) << RowsText(ListRows(dialog));
        EXPECT_EQ(ControlText(dialog, IDC_STATUS), Cp932("履歴終了ｺﾏﾝﾄﾞ受信"));
    });
    close(stop[0]);
    close(stop[1]);
    EXPECT_TRUE(report.Clean()) << simunit::ReportText(report);
    ExpectOneHistoryEndBox(session);
}

const PlayerCase kPlayerCases[] = {
    {"FrameByFrameWithDisturbances", {true, true, 0, 7}, 1},
    {"ThreeFramesAWrite", {false, false, 0, 1}, 3},
};

INSTANTIATE_TEST_SUITE_P(Ways, PlayerSessionTest, testing::ValuesIn(kPlayerCases), CaseName());

}  // namespace
