// The window object's receive members over a pseudo-terminal standing in
// for the unit's serial line.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "app/tollvue_dialog.h"
#include "protocol/protocol_globals.h"
#include "protocol/session_state.h"
#include "protocol/session_texts.h"
#include "protocol/trace.h"
#include "protocol/trace_event.h"
#include "serial/serial_globals.h"
#include "simunit/pseudo_terminal.h"
#include "tests/protocol/byte_text.h"
#include "tests/protocol/trace_log.h"
#include "tests/protocol/trace_observer.h"
#include "tests/support/afx_testing.h"
#include "tests/support/case_name.h"
#include "tests/support/master_io.h"
#include "tests/support/port_mapping.h"

namespace {

using Log = std::vector<std::string>;

// Makes a frame the current frame the way the monitor does, through the
// assembly of what is held.
void MakeCurrentFrame(CTollvueDialog& dialog, const Bytes& frame) {
    g_receivePath.DropHeld();
    g_receivePath.Feed(frame.data(), static_cast<int>(frame.size()));
    ASSERT_EQ(dialog.AssembleHeldFrame(), 1);
}

// The window object without its window, the trace semaphore and a clean
// receive path, as start-up leaves them before the monitor runs.
class ReceiveTest : public testing::Test {
protected:
    void SetUp() override {
        g_traceSemaphore = CreateSemaphoreA(nullptr, 1, 1, nullptr);
        ASSERT_NE(g_traceSemaphore, nullptr);
        g_receivePath.Reset();
        g_portHandle = nullptr;
    }

    void TearDown() override {
        CloseHandle(g_traceSemaphore);
        g_traceSemaphore = nullptr;
    }

    std::string CurrentFrame() const { return HexText(g_receivePath.Frame(), g_receivePath.FrameLength()); }

    CWinApp app{"Tollvue"};
    CTollvueDialog dialog;
    TraceLog traces;
};

// ReceiveTest with COM1 open on the slave of a pseudo-terminal.
class PortTest : public ReceiveTest {
protected:
    void SetUp() override {
        ReceiveTest::SetUp();
        ASSERT_TRUE(unit.ok()) << unit.error();
        ASSERT_TRUE(mapping.ok()) << mapping.error();
        g_portHandle = CreateFileA("COM1", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_OVERLAPPED, nullptr);
        ASSERT_NE(g_portHandle, INVALID_HANDLE_VALUE) << "error " << GetLastError();
    }

    void TearDown() override {
        if (g_portHandle != nullptr && g_portHandle != INVALID_HANDLE_VALUE) CloseHandle(g_portHandle);
        g_portHandle = nullptr;
        ReceiveTest::TearDown();
    }

    // The unit sends; returns what the port then reports waiting, once at
    // least the bytes sent are there (or after a generous time).
    int Send(const Bytes& bytes) {
        EXPECT_TRUE(test_support::WriteAll(unit.master(), bytes));
        return Waiting(static_cast<DWORD>(bytes.size()));
    }

    int Waiting(DWORD atLeast = 0) {
        COMSTAT status = {};
        const DWORD start = GetTickCount();
        do {
            DWORD errors = 0;
            status = {};
            if (!ClearCommError(g_portHandle, &errors, &status)) break;
            if (status.cbInQue >= atLeast) break;
            Sleep(1);
        } while (GetTickCount() - start < 5000);
        return static_cast<int>(status.cbInQue);
    }

    // What one comm event makes of the bytes waiting: each frame cut out,
    // as the monitor loop takes them.
    Log Receive(int count) {
        Log frames;
        for (int ok = dialog.AssembleFrame(count); ok != 0; ok = dialog.AssembleHeldFrame()) {
            frames.push_back(CurrentFrame());
        }
        return frames;
    }

    simunit::PseudoTerminal unit;
    test_support::ScopedPortMapping mapping{1, unit.slavePath()};
};

struct ReadCase {
    const char* name;
    std::vector<std::string> reads;
    std::vector<Log> frames;  // per read
    Log traces;               // all reads together
};

const ReadCase kReadCases[] = {
    {"SplitAcrossReads", {"23 02", "01 26"}, {{}, {"23 02 01 26"}}, {}},
    {"TwoFramesInOneRead", {"23 05 00 28 F0"}, {{"23 05 00 28", "F0"}}, {}},
    {"FrameThenStrayByte", {"24 41"}, {{"24"}}, {"t onErrorData", "d 41"}},
    {"StrayLeadRejectsWholeRead", {"41 F0 24"}, {{}}, {"t onErrorData", "d 41 F0 24"}},
    {"HeldHashThenBadType", {"23", "09"}, {{}, {}}, {"t onErrorData", "d 23 09"}},
    {"RejectionThenFreshFrame", {"41", "F0"}, {{}, {"F0"}}, {"t onErrorData", "d 41"}},
};

class AssembleFrameTest : public PortTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(AssembleFrameTest, ReadsWhatWaitsAndCutsFrames) {
    const ReadCase& c = GetParam();
    for (std::size_t i = 0; i < c.reads.size(); ++i) {
        const Bytes bytes = Hex(c.reads[i]);
        ASSERT_EQ(Send(bytes), static_cast<int>(bytes.size()));
        EXPECT_EQ(Receive(static_cast<int>(bytes.size())), c.frames[i]) << "read " << i;
        EXPECT_EQ(Waiting(), 0) << "read " << i;
    }
    EXPECT_EQ(TraceLog::Take(), c.traces);
}

INSTANTIATE_TEST_SUITE_P(Reads, AssembleFrameTest, testing::ValuesIn(kReadCases), CaseName());

TEST_F(PortTest, ReadFailureDropsHeldBytesWithoutTrace) {
    ASSERT_EQ(Send(Hex("23 02")), 2);
    EXPECT_EQ(Receive(2), Log{});

    const HANDLE port = g_portHandle;
    g_portHandle = nullptr;  // ReadPort: no port
    EXPECT_EQ(dialog.AssembleFrame(2), 0);
    g_portHandle = port;
    EXPECT_EQ(g_receivePath.HeldCount(), 0);
    EXPECT_EQ(TraceLog::Take(), Log{});

    // The rest of the frame now starts afresh, and no frame starts with it.
    ASSERT_EQ(Send(Hex("01 26")), 2);
    EXPECT_EQ(Receive(2), Log{});
    EXPECT_EQ(TraceLog::Take(), (Log{"t onErrorData", "d 01 26"}));
}

struct FitCase {
    const char* name;
    int held;       // bytes of a history frame held before
    int waiting;    // bytes then waiting: the frame's rest, then dollar frames
    int frames;     // frames cut from the one read
    int leftAfter;  // bytes still waiting in the port
};

const FitCase kFitCases[] = {
    {"ReadBufferLimit", 0, 1500, 999, 501},
    {"AccumulationLimit", 29, 990, 971, 19},
};

class FitTest : public PortTest, public testing::WithParamInterface<FitCase> {};

// Nothing is written past either buffer; what does not fit waits in the
// port for the next comm event.
TEST_P(FitTest, ReadsOnlyWhatFits) {
    const FitCase& c = GetParam();
    const Bytes history = HistoryFrame(Hex("01 02 03"));
    if (c.held > 0) {
        ASSERT_EQ(Send(Bytes(history.begin(), history.begin() + c.held)), c.held);
        ASSERT_EQ(Receive(c.held), Log{});
    }
    Bytes rest(history.begin() + c.held, c.held > 0 ? history.end() : history.begin());
    rest.resize(static_cast<std::size_t>(c.waiting), 0x24);
    ASSERT_EQ(Send(rest), c.waiting);

    EXPECT_EQ(static_cast<int>(Receive(c.waiting).size()), c.frames);
    // Read only what the port reports, so that a fault fails and cannot hang.
    const int left = Waiting();
    EXPECT_EQ(left, c.leftAfter);
    if (left > 0) {
        EXPECT_EQ(static_cast<int>(Receive(left).size()), left);
    }
    EXPECT_EQ(Waiting(), 0);
    EXPECT_EQ(TraceLog::Take(), Log{});
}

INSTANTIATE_TEST_SUITE_P(Buffers, FitTest, testing::ValuesIn(kFitCases), CaseName());

TEST_F(PortTest, SendReplyWritesThenTraces) {
    const BYTE reply = 0xF8;
    EXPECT_EQ(dialog.SendReply(&reply, 1), 1);
    EXPECT_EQ(test_support::ReadFor(unit.master(), 1, test_support::milliseconds(5000)), Bytes{0xF8});
    EXPECT_EQ(TraceLog::Take(), (Log{"t onSend", "d F8"}));
}

TEST_F(ReceiveTest, FailedReplyIsNotTraced) {
    const BYTE reply = 0xAA;
    EXPECT_EQ(dialog.SendReply(&reply, 1), 0);
    EXPECT_EQ(TraceLog::Take(), Log{});
}

struct InterpretCase {
    const char* name;
    Bytes frame;
    int stateBefore;
    int result;
    int stateAfter;
};

constexpr int kUnset = 99;

const InterpretCase kInterpretCases[] = {
    {"Setup", Hex("F0"), kUnset, 1, SetupReceived},
    {"SetupAfterHistory", Hex("F0"), HistoryDataReceived, 1, SetupReceived},
    {"Dollar", Hex("24"), kUnset, 1, DollarReceived},
    {"Initialize", Hex("23 08 00 2B"), SetupReceived, 1, InitializeReceived},
    {"CardNotInserted", Hex("23 02 01 26"), kUnset, 1, CardNotInserted},
    {"CardConfirmed", Hex("23 02 03 28"), kUnset, 1, CardConfirmed},
    {"History", HistoryFrame(Hex("01 02 03")), CardConfirmed, 1, HistoryDataReceived},
    {"HistoryEnd", Hex("23 05 00 28"), HistoryDataReceived, 1, HistoryEndReceived},
    {"CardStatusTwo", Hex("23 02 02 27"), CardConfirmed, 0, CardConfirmed},
    {"WrongChecksum", Hex("23 08 00 2C"), kUnset, 0, kUnset},
};

class InterpretFrameTest : public ReceiveTest, public testing::WithParamInterface<InterpretCase> {};

TEST_P(InterpretFrameTest, SetsStateAndTracesFrame) {
    const InterpretCase& c = GetParam();
    MakeCurrentFrame(dialog, c.frame);
    dialog.SessionState = c.stateBefore;

    EXPECT_EQ(dialog.InterpretFrame(), c.result);
    EXPECT_EQ(dialog.SessionState, c.stateAfter);
    EXPECT_EQ(TraceLog::Take(), (Log{c.result != 0 ? "t onReceive" : "t onErrorData", "d " + HexText(c.frame)}));
}

INSTANTIATE_TEST_SUITE_P(Frames, InterpretFrameTest, testing::ValuesIn(kInterpretCases), CaseName());

// Two threads tracing at once: the tag and the bytes of each event stay
// next to each other.
TEST_F(ReceiveTest, TraceEventsKeepTheirPairs) {
    constexpr int kEvents = 2000;
    auto traceMany = [this](BYTE marker) {
        for (int i = 0; i < kEvents; ++i) TraceEvent(dialog, marker == 0x01 ? "one" : "two", &marker, 1);
    };
    std::thread first(traceMany, BYTE{0x01});
    std::thread second(traceMany, BYTE{0x02});
    first.join();
    second.join();

    const Log log = TraceLog::Take();
    ASSERT_EQ(log.size(), 4u * kEvents);
    for (std::size_t i = 0; i < log.size(); i += 2) {
        const bool one = log[i] == "t one";
        ASSERT_TRUE(one || log[i] == "t two") << "at " << i << ": " << log[i];
        ASSERT_EQ(log[i + 1], one ? "d 01" : "d 02") << "at " << i;
    }
}

// The window without the program's start-up and with no port: only the
// status line is wanted.
class StatusLineDialog : public CTollvueDialog {
protected:
    BOOL OnInitDialog() override { return CDialog::OnInitDialog(); }
};

struct StatusCase {
    const char* name;
    Bytes frame;
    StatusText status;  // None: the line keeps its text
};

const StatusCase kStatusCases[] = {
    {"Setup", Hex("F0"), StatusText::Setup},
    {"Dollar", Hex("24"), StatusText::None},
    {"Initialize", Hex("23 08 00 2B"), StatusText::Initialize},
    {"CardNotInserted", Hex("23 02 01 26"), StatusText::CardNotInserted},
    {"Rejected", Hex("23 02 02 27"), StatusText::None},
    {"CardConfirmed", Hex("23 02 03 28"), StatusText::CardConfirmed},
    {"History", HistoryFrame(Hex("01 02 03")), StatusText::None},
    {"HistoryEnd", Hex("23 05 00 28"), StatusText::HistoryEnd},
};

// What the status line showed when each frame's trace began.
std::vector<std::string> g_statusAtTrace;
CWnd* g_statusWindow = nullptr;

void RecordStatusAtTag(const void*, int, int kind) {
    if (kind != kTraceText) return;
    CString text;
    text = afxtest::ControlText(g_statusWindow, IDC_STATUS);
    g_statusAtTrace.emplace_back(text.GetString());
}

DWORD InterpretOnWorker(LPVOID dialog) {
    static_cast<CTollvueDialog*>(dialog)->InterpretFrame();
    return 0;
}

// The monitor thread sets the status line through the window thread and
// waits for it, so the new text is up before the frame is traced (and so
// before its reply).
TEST(StatusLine, SetFromMonitorThreadBeforeTrace) {
    afxtest::StartApplication();
    CWinApp app("Tollvue");
    StatusLineDialog dialog;
    g_traceSemaphore = CreateSemaphoreA(nullptr, 1, 1, nullptr);
    g_statusWindow = &dialog;
    SetTraceObserver(&RecordStatusAtTag);

    std::vector<std::string> shown;
    afxtest::RunLater([&] {
        const std::string before = "(before)";
        dialog.SetDlgItemText(IDC_STATUS, before.c_str());
        std::string expected = before;
        for (const StatusCase& c : kStatusCases) {
            SCOPED_TRACE(c.name);
            MakeCurrentFrame(dialog, c.frame);
            g_statusAtTrace.clear();
            const HANDLE worker = CreateThread(nullptr, 0, &InterpretOnWorker, &dialog, 0, nullptr);
            ASSERT_NE(worker, nullptr);
            // This wait goes on serving the worker's calls into the window.
            ASSERT_EQ(WaitForSingleObject(worker, 30000), WAIT_OBJECT_0);
            CloseHandle(worker);

            if (c.status != StatusText::None) expected = SessionStatusText(c.status);
            CString text;
            text = afxtest::ControlText(&dialog, IDC_STATUS);
            EXPECT_EQ(std::string(text.GetString()), expected);
            EXPECT_EQ(g_statusAtTrace, std::vector<std::string>{expected});
        }
        dialog.EndDialog(IDOK);
    });
    dialog.DoModal();

    SetTraceObserver(nullptr);
    g_statusWindow = nullptr;
    if (g_traceSemaphore != nullptr) CloseHandle(g_traceSemaphore);  // the window's destroy closes it
    g_traceSemaphore = nullptr;
}

}  // namespace
