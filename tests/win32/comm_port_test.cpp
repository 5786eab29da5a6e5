// Serial ports on real pseudo-terminals.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>

#include "platform/win32/win32.h"
#include "tests/win32/pty_port.h"

namespace {

// Upper limit in milliseconds for waits that should end much sooner, so that a lost signal fails
// the test instead of hanging it.
constexpr DWORD kLongEnough = 10000;

// Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives 0x20.
DWORD Elapsed(DWORD start) { return GetTickCount() - start; }

// The program's line settings.
DCB ProgramDcb(const DCB& current) {
    // Starting from the current record carries over EofChar, the one field not assigned below.
    DCB dcb = current;
    dcb.DCBlength = sizeof(DCB);
    dcb.BaudRate = CBR_9600;
    // The flag word 0x00000081: binary, and transmission goes on after XOFF.
    dcb.fBinary = 1;
    dcb.fParity = 0;
    dcb.fOutxCtsFlow = 0;
    dcb.fOutxDsrFlow = 0;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fDsrSensitivity = 0;
    // fDtrControl takes two bits, which makes this bit 7: 0x80 together with the 0x01 of fBinary
    // gives 0x81.
    dcb.fTXContinueOnXoff = 1;
    dcb.fOutX = 0;
    dcb.fInX = 0;
    dcb.fErrorChar = 0;
    dcb.fNull = 0;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    dcb.fAbortOnError = 0;
    dcb.fDummy2 = 0;
    dcb.wReserved = 0;
    dcb.XonLim = 100;
    dcb.XoffLim = 200;
    dcb.ByteSize = 8;
    dcb.Parity = EVENPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.XonChar = 0x11;
    dcb.XoffChar = 0x13;
    dcb.ErrorChar = 0;
    dcb.EvtChar = 0x0A;
    dcb.wReserved1 = 0;
    return dcb;
}

// Owns one OVERLAPPED and its event. Copying is deleted because two copies would close the same
// handle. The object must outlive any transfer started with it, since completion writes to the
// record and signals the event.
class Overlapped {
public:
    // Manual reset, so a successful wait does not consume the signal and a test can check the
    // event again until it resets it.
    Overlapped() { m_record.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr); }
    Overlapped(const Overlapped&) = delete;
    Overlapped& operator=(const Overlapped&) = delete;
    ~Overlapped() { CloseHandle(m_record.hEvent); }
    // Lets a test pass &read just as it would with a plain OVERLAPPED; the address is that of the
    // record, not of this wrapper.
    OVERLAPPED* operator&() { return &m_record; }
    OVERLAPPED* operator->() { return &m_record; }
    HANDLE Event() const { return m_record.hEvent; }

private:
    OVERLAPPED m_record{};
};

// ---- Opening ------------------------------------------------------------------

using PortOpen = PtyPort;

TEST_F(PortOpen, ComNameFollowsTheLinkInTheConfigurationFolder) {
    ASSERT_NE(Open(), INVALID_HANDLE_VALUE);
    DWORD written = 0;
    Overlapped write;
    EXPECT_TRUE(WriteFile(m_port, "hi", 2, &written, &write));
    EXPECT_EQ(Receive(2), "hi");
    CloseHandle(m_port);

    // The device prefix and the lower-case name must lead to the same port as COM3. The first
    // handle had to be closed before this, as an open port refuses a second opener.
    m_port = CreateFileA("\\\\.\\com3", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(m_port, INVALID_HANDLE_VALUE);
}

TEST_F(PortOpen, NamesThatAreNoOpenablePortAreNotFound) {
    // COM5 has a link whose target does not exist, so here the lookup succeeds and the device open
    // fails. The caller must see the same error as for a name that is no port.
    ASSERT_EQ(symlink("/nonexistent/tty", (m_config.Path() + "/tollvue/ports/com5").c_str()), 0);
    for (const char* name : {"COM5", "COM10", "COM0", "LPT1", "COM3.txt", ""}) {
        SCOPED_TRACE(name);
        // Clears the code left by the previous name, which would otherwise satisfy the check below
        // even if this call set none.
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr),
                  INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    }
}

TEST_F(PortOpen, AnOpenPortIsRefusedToEveryOtherOpener) {
    ASSERT_NE(Open(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(CreateFileA("COM3", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);

    // Another program: refused at open, or, for root, by the lock.
    const int other = open(m_slavePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    // The lock belongs to an open file description, so this second open conflicts with the port's
    // lock even though both are in one process.
    if (other >= 0) {
        EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
        close(other);
    }

    ASSERT_TRUE(CloseHandle(m_port));
    m_port = INVALID_HANDLE_VALUE;
    // Opening again succeeds only if the close gave up both the port's exclusive use and its lock.
    EXPECT_NE(Open(), INVALID_HANDLE_VALUE);
}

// ---- Settings -----------------------------------------------------------------

using PortSettings = PtyPort;

TEST_F(PortSettings, PropertiesComeInTwoStepsWithTheQueueSizes) {
    ASSERT_NE(Open(), INVALID_HANDLE_VALUE);
    ASSERT_TRUE(SetupComm(m_port, 1000, 1000));

    // A record too short for anything but its length.
    COMMPROP tiny;
    // The fill pattern reveals any write past the length field: wPacketVersion must still read
    // 0xCDCD afterwards.
    std::memset(&tiny, 0xCD, sizeof tiny);
    tiny.wPacketLength = sizeof tiny.wPacketLength;
    EXPECT_TRUE(GetCommProperties(m_port, &tiny));
    EXPECT_EQ(tiny.wPacketLength, sizeof(COMMPROP));
    EXPECT_EQ(tiny.wPacketVersion, 0xCDCD);

    COMMPROP properties{};
    // The first call delivered the full size, and passing it back is what makes the second call
    // fill in the whole record.
    properties.wPacketLength = tiny.wPacketLength;
    ASSERT_TRUE(GetCommProperties(m_port, &properties));
    EXPECT_EQ(properties.wPacketLength, sizeof(COMMPROP));
    EXPECT_EQ(properties.wPacketVersion, 2);
    EXPECT_EQ(properties.dwServiceMask, SP_SERIALCOMM);
    EXPECT_EQ(properties.dwProvSubType, PST_RS232);
    EXPECT_EQ(properties.dwProvCapabilities, 0xFFu);
    EXPECT_EQ(properties.dwSettableParams, 0x7Fu);
    for (DWORD rate : {BAUD_1200, BAUD_2400, BAUD_4800, BAUD_9600, BAUD_19200, BAUD_38400, BAUD_57600, BAUD_115200}) {
        EXPECT_NE(properties.dwSettableBaud & rate, 0u) << rate;
    }
    EXPECT_EQ(properties.dwSettableBaud & BAUD_14400, 0u);  // termios has no such rate
    EXPECT_EQ(properties.wSettableData, DATABITS_5 | DATABITS_6 | DATABITS_7 | DATABITS_8);
    EXPECT_NE(properties.wSettableStopParity & (PARITY_EVEN | STOPBITS_10), 0u);
    EXPECT_EQ(properties.dwCurrentRxQueue, 1000u);
    EXPECT_EQ(properties.dwCurrentTxQueue, 1000u);
}

TEST_F(PortSettings, BeforeAnySettingTheStateShowsWhatTheLineHolds) {
    // Settings made through the master act on the line the slave side shows, so they are in place
    // before the port is opened.
    termios attributes{};
    ASSERT_EQ(tcgetattr(m_master, &attributes), 0);
    cfsetspeed(&attributes, B4800);
    attributes.c_cflag |= CSTOPB;
    ASSERT_EQ(tcsetattr(m_master, TCSANOW, &attributes), 0);

    ASSERT_NE(Open(), INVALID_HANDLE_VALUE);
    DCB dcb{};
    ASSERT_TRUE(GetCommState(m_port, &dcb));
    EXPECT_EQ(dcb.DCBlength, sizeof(DCB));
    EXPECT_EQ(dcb.BaudRate, 4800u);
    EXPECT_EQ(dcb.ByteSize, 8);
    EXPECT_EQ(dcb.StopBits, TWOSTOPBITS);
    EXPECT_EQ(dcb.fBinary, 1u);
}

// One row gives the DCB values to set and the termios speed expected on the line.
struct LineCase {
    const char* name;
    DWORD rate;
    BYTE size;
    BYTE parity;
    BYTE stopBits;
    // Drives fOutxCtsFlow, fOutX and fInX together, which must show up as CRTSCTS, IXON and IXOFF.
    bool flowControl;
    speed_t speed;
};

// The rows run in order on one open port, so a row also checks that earlier settings go away: the
// third must clear the second stop bit that the second one set.
const LineCase kLineCases[] = {
    {"the program's line", CBR_9600, 8, EVENPARITY, ONESTOPBIT, false, B9600},
    {"fast, two stop bits", CBR_115200, 8, NOPARITY, TWOSTOPBITS, false, B115200},
    {"seven data bits, odd", CBR_1200, 7, ODDPARITY, ONESTOPBIT, false, B1200},
    {"with flow control", CBR_57600, 8, NOPARITY, ONESTOPBIT, true, B57600},
};

// A pseudo-terminal keeps the rate, stop bits, flow control and raw mode;
// only those are checked on the line itself.
TEST_F(PortSettings, LineSettingsReachTheLine) {
    ASSERT_NE(Open(), INVALID_HANDLE_VALUE);
    for (const LineCase& c : kLineCases) {
        SCOPED_TRACE(c.name);
        DCB dcb{};
        ASSERT_TRUE(GetCommState(m_port, &dcb));
        dcb = ProgramDcb(dcb);
        dcb.BaudRate = c.rate;
        dcb.ByteSize = c.size;
        dcb.Parity = c.parity;
        dcb.StopBits = c.stopBits;
        dcb.fOutxCtsFlow = c.flowControl ? 1 : 0;
        dcb.fOutX = c.flowControl ? 1 : 0;
        dcb.fInX = c.flowControl ? 1 : 0;
        ASSERT_TRUE(SetCommState(m_port, &dcb));

        termios line{};
        ASSERT_EQ(tcgetattr(m_master, &line), 0);
        EXPECT_EQ(cfgetospeed(&line), c.speed);
        EXPECT_EQ((line.c_cflag & CSTOPB) != 0, c.stopBits == TWOSTOPBITS);
        EXPECT_EQ((line.c_cflag & CRTSCTS) != 0, c.flowControl);
        EXPECT_EQ((line.c_iflag & IXON) != 0, c.flowControl);
        EXPECT_EQ((line.c_iflag & IXOFF) != 0, c.flowControl);
        // Binary data needs all of this off. ICANON would hold bytes back until a line end, ISIG
        // would turn some into signals, and ICRNL would change 0x0D into 0x0A.
        EXPECT_EQ(line.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
        EXPECT_EQ(line.c_oflag & OPOST, 0u);
        EXPECT_EQ(line.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP), 0u);
    }
}

TEST_F(PortSettings, StateReadsBackAsSetIncludingTheEofCharacter) {
    ASSERT_NE(Open(), INVALID_HANDLE_VALUE);
    DCB before{};
    ASSERT_TRUE(GetCommState(m_port, &before));
    // ProgramDcb leaves this field alone, so a value set here shows whether it survives the way
    // into the port and back.
    before.EofChar = 0x1A;
    DCB set = ProgramDcb(before);
    ASSERT_TRUE(SetCommState(m_port, &set));

    DCB after{};
    ASSERT_TRUE(GetCommState(m_port, &after));
    // Compares whole records, so the flag bits, limits and reserved fields must come back
    // unchanged too.
    EXPECT_EQ(std::memcmp(&after, &set, sizeof(DCB)), 0);
    EXPECT_EQ(after.EofChar, 0x1A);
    EXPECT_EQ(after.Parity, EVENPARITY);  // though a pseudo-terminal drops parity

    DCB invalid = set;
    // Data sizes run from 5 to 8. The rejected record must not replace the stored one, whose size
    // still reads 8 below.
    invalid.ByteSize = 9;
    EXPECT_FALSE(SetCommState(m_port, &invalid));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    ASSERT_TRUE(GetCommState(m_port, &after));
    EXPECT_EQ(after.ByteSize, 8);
}

// ---- Transfers ----------------------------------------------------------------

using PortTransfer = PtyPort;

struct ReadCase {
    const char* name;
    COMMTIMEOUTS timeouts;
    std::string sent;
    DWORD asked;
    DWORD minimumMs;  // the read may not end before
};

// The total limit is multiplier * bytes asked + constant: 10 * 5 + 100 = 150 ms in the second row,
// 50 * 3 + 500 = 650 ms in the fourth, where the 65535 ms gap is too long to matter. A gap of
// MAXDWORD with zero totals returns at once. With the multiplier at MAXDWORD as well, only the
// constant counts, so an empty line is given 200 ms.
const ReadCase kReadCases[] = {
    {"all bytes there", {0, 0, 0, 0, 0}, "abc", 3, 0},
    {"total time-out ends a short read", {0, 10, 100, 0, 0}, "ab", 5, 150},
    {"gap after the last byte ends it", {50, 0, 0, 0, 0}, "ab", 10, 50},
    {"the program's time-outs", {65535, 50, 500, 0, 0}, "ab", 3, 650},
    {"returns at once with what is there", {MAXDWORD, 0, 0, 0, 0}, "ab", 4, 0},
    {"returns at once with nothing", {MAXDWORD, 0, 0, 0, 0}, "", 4, 0},
    {"waits for a first byte only", {MAXDWORD, MAXDWORD, 200, 0, 0}, "", 4, 200},
};

TEST_F(PortTransfer, ReadEndsWithItsBytesOrItsTimeOut) {
    ASSERT_NE(Open(0), INVALID_HANDLE_VALUE);
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.name);
        COMMTIMEOUTS timeouts = c.timeouts;
        ASSERT_TRUE(SetCommTimeouts(m_port, &timeouts));
        Send(c.sent);
        // The clock must not start before the bytes are queued; otherwise their arrival would blur
        // the time measured for the read.
        ASSERT_EQ(WaitUntilQueued(static_cast<DWORD>(c.sent.size())), c.sent.size());

        char buffer[16] = {};
        // Starts out non-zero, so the rows that read nothing also prove that the count is written.
        DWORD got = 99;
        const DWORD start = GetTickCount();
        // Without an OVERLAPPED the call blocks until the read ends. Running into a time-out still
        // counts as success, with the bytes that came.
        EXPECT_TRUE(ReadFile(m_port, buffer, c.asked, &got, nullptr));
        const DWORD elapsed = Elapsed(start);
        EXPECT_EQ(std::string(buffer, got), c.sent);
        EXPECT_GE(elapsed, c.minimumMs);
        EXPECT_LT(elapsed, kLongEnough);
    }
}

TEST_F(PortTransfer, PendingReadCompletesThroughGetOverlappedResult) {
    ASSERT_NE(Open(), INVALID_HANDLE_VALUE);
    // Four bytes may take 50 * 4 + 500 = 700 ms from the start of the read, so the far end's 50 ms
    // pause fits well inside.
    COMMTIMEOUTS timeouts{65535, 50, 500, 5, 50};
    ASSERT_TRUE(SetCommTimeouts(m_port, &timeouts));

    Overlapped read;
    char buffer[8] = {};
    DWORD got = 99;
    EXPECT_FALSE(ReadFile(m_port, buffer, 4, &got, &read));
    EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
    // Asking without waiting must neither finish the read nor signal its event.
    EXPECT_FALSE(GetOverlappedResult(m_port, &read, &got, FALSE));
    EXPECT_EQ(GetLastError(), ERROR_IO_INCOMPLETE);
    EXPECT_EQ(WaitForSingleObject(read.Event(), 0), WAIT_TIMEOUT);

    // The bytes come from another thread because GetOverlappedResult blocks this one. Sending them
    // in two parts makes the read go on collecting after the first two.
    std::thread farEnd([this] {
        Send("ab");
        Sleep(50);
        Send("cd");
    });
    EXPECT_TRUE(GetOverlappedResult(m_port, &read, &got, TRUE));
    farEnd.join();
    EXPECT_EQ(got, 4u);
    // The buffer is zeroed and longer than the read, which leaves a terminator after the four
    // bytes.
    EXPECT_EQ(std::string(buffer), "abcd");
    EXPECT_EQ(WaitForSingleObject(read.Event(), 0), WAIT_OBJECT_0);
    EXPECT_EQ(read->InternalHigh, 4u);
}

TEST_F(PortTransfer, ReadThatCanCompleteAtOnceDoesSo) {
    ASSERT_NE(Open(), INVALID_HANDLE_VALUE);
    Send("xyz");
    ASSERT_EQ(WaitUntilQueued(3), 3u);
    Overlapped read;
    char buffer[4] = {};
    DWORD got = 0;
    EXPECT_TRUE(ReadFile(m_port, buffer, 3, &got, &read));
    EXPECT_EQ(got, 3u);
    EXPECT_EQ(std::string(buffer), "xyz");
    EXPECT_EQ(WaitForSingleObject(read.Event(), 0), WAIT_OBJECT_0);
    // A read that completed at once must still leave its result in the record, so callers can take
    // the same path as for a pending one.
    EXPECT_TRUE(GetOverlappedResult(m_port, &read, &got, FALSE));
    EXPECT_EQ(got, 3u);
}

TEST_F(PortTransfer, WrittenBytesReachTheFarEndAndLeaveTheQueue) {
    ASSERT_NE(Open(), INVALID_HANDLE_VALUE);
    COMMTIMEOUTS timeouts{65535, 50, 500, 5, 50};
    ASSERT_TRUE(SetCommTimeouts(m_port, &timeouts));
    Overlapped write;
    DWORD sent = 0;
    const BYTE reply = 0xAA;
    EXPECT_TRUE(WriteFile(m_port, &reply, 1, &sent, &write));
    EXPECT_EQ(sent, 1u);
    EXPECT_EQ(Receive(1), "\xAA");

    // errors and cbOutQue start non-zero, so the zeros below must have been written by the call.
    DWORD errors = 1;
    COMSTAT status{};
    status.cbOutQue = 7;
    EXPECT_TRUE(ClearCommError(m_port, &errors, &status));
    EXPECT_EQ(errors, 0u);
    EXPECT_EQ(status.cbOutQue, 0u);
    EXPECT_EQ(status.fTxim, 0u);
}

TEST_F(PortTransfer, WriteTheFarEndDoesNotTakeEndsAtItsTimeOut) {
    ASSERT_NE(Open(), INVALID_HANDLE_VALUE);
    // No time per byte and a constant of 200 ms, so the limit does not grow with the size of the
    // write.
    COMMTIMEOUTS timeouts{0, 0, 0, 0, 200};
    ASSERT_TRUE(SetCommTimeouts(m_port, &timeouts));
    // Far more than the pseudo-terminal's buffers hold, and nobody reads.
    const std::string bytes(1 << 20, 'x');
    Overlapped write;
    DWORD sent = 0;
    const DWORD start = GetTickCount();
    // The write may end inside the call or stay pending; both are accepted, and either way the
    // time-out is a success with a partial count.
    if (!WriteFile(m_port, bytes.data(), static_cast<DWORD>(bytes.size()), &sent, &write)) {
        ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
        EXPECT_TRUE(GetOverlappedResult(m_port, &write, &sent, TRUE));
    }
    const DWORD elapsed = Elapsed(start);
    EXPECT_GT(sent, 0u);
    EXPECT_LT(sent, bytes.size());
    EXPECT_GE(elapsed, 200u);
    EXPECT_LT(elapsed, kLongEnough);
}

TEST_F(PortTransfer, PurgeEmptiesTheInputQueueAndAbortsAPendingRead) {
    ASSERT_NE(Open(), INVALID_HANDLE_VALUE);
    Send("12345");
    ASSERT_EQ(WaitUntilQueued(5), 5u);
    EXPECT_TRUE(PurgeComm(m_port, PURGE_RXCLEAR));
    EXPECT_TRUE(PurgeComm(m_port, PURGE_TXCLEAR));
    EXPECT_EQ(WaitUntilQueued(0), 0u);

    Overlapped read;
    char buffer[4];
    DWORD got = 0;
    ASSERT_FALSE(ReadFile(m_port, buffer, 4, &got, &read));
    ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
    EXPECT_TRUE(PurgeComm(m_port, PURGE_RXABORT));
    // A wait of 0 ms: the abort must be complete by the time PurgeComm returns.
    EXPECT_EQ(WaitForSingleObject(read.Event(), 0), WAIT_OBJECT_0);
    EXPECT_FALSE(GetOverlappedResult(m_port, &read, &got, FALSE));
    EXPECT_EQ(GetLastError(), ERROR_OPERATION_ABORTED);
}

TEST_F(PortTransfer, ClosingThePortAbortsWhatIsPending) {
    ASSERT_NE(Open(), INVALID_HANDLE_VALUE);
    Overlapped read;
    char buffer[4];
    DWORD got = 0;
    ASSERT_FALSE(ReadFile(m_port, buffer, 4, &got, &read));
    ASSERT_TRUE(CloseHandle(m_port));
    m_port = INVALID_HANDLE_VALUE;
    EXPECT_EQ(WaitForSingleObject(read.Event(), 0), WAIT_OBJECT_0);
    // The port handle is gone, so the outcome is read straight from the record, which the test
    // still owns.
    EXPECT_EQ(read->Internal, ERROR_OPERATION_ABORTED);
}

// ---- Comm events --------------------------------------------------------------

class PortEvents : public PtyPort {
protected:
    // The mask has to be set before a wait can start, as a wait without one is refused. A fatal
    // failure here keeps the test body from running.
    void SetUp() override {
        PtyPort::SetUp();
        ASSERT_NE(Open(), INVALID_HANDLE_VALUE);
        ASSERT_TRUE(SetCommMask(m_port, EV_RXCHAR));
        // The stop event comes first, so it wins when both are signalled.
        m_pair[0] = m_stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        m_pair[1] = m_wait.Event();
    }
    void TearDown() override {
        CloseHandle(m_stop);
        PtyPort::TearDown();
    }

    BOOL StartWait() { return WaitCommEvent(m_port, &m_mask, &m_wait); }

    HANDLE m_stop = nullptr;
    // A member rather than a local, so it still exists during TearDown if a test ends with its
    // wait pending; the same goes for m_mask.
    Overlapped m_wait;
    HANDLE m_pair[2] = {};
    // Neither 0 nor EV_RXCHAR, so a test can tell that the mask was written.
    DWORD m_mask = 0xDEAD;
};

TEST_F(PortEvents, ArrivingBytesEndTheWaitAndTheStopEventEndsTheNext) {
    EXPECT_FALSE(StartWait());
    EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
    std::thread farEnd([this] {
        // The delay gives the main thread time to block, so that the byte arrives during the wait.
        Sleep(50);
        Send("#");
    });
    EXPECT_EQ(WaitForMultipleObjects(2, m_pair, FALSE, kLongEnough), WAIT_OBJECT_0 + 1);
    farEnd.join();
    EXPECT_EQ(m_mask, EV_RXCHAR);
    DWORD count = 0;
    EXPECT_TRUE(GetOverlappedResult(m_port, &m_wait, &count, FALSE));
    COMSTAT status{};
    EXPECT_TRUE(ClearCommError(m_port, nullptr, &status));
    EXPECT_EQ(status.cbInQue, 1u);

    char byte = 0;
    // The byte has to be read before the next wait, which would otherwise complete at once.
    ASSERT_TRUE(ReadFile(m_port, &byte, 1, &count, nullptr));
    ResetEvent(m_wait.Event());
    EXPECT_FALSE(StartWait());
    std::thread stopper([this] {
        Sleep(50);
        SetEvent(m_stop);
    });
    // The comm wait is still pending when the stop event ends this call, which leaves it for the
    // mask change below to finish.
    EXPECT_EQ(WaitForMultipleObjects(2, m_pair, FALSE, kLongEnough), WAIT_OBJECT_0);
    stopper.join();

    // A new mask ends the pending wait, which reports no event.
    EXPECT_TRUE(SetCommMask(m_port, 0));
    EXPECT_EQ(WaitForSingleObject(m_wait.Event(), 0), WAIT_OBJECT_0);
    EXPECT_EQ(m_mask, 0u);
    EXPECT_TRUE(GetOverlappedResult(m_port, &m_wait, &count, FALSE));
    EXPECT_FALSE(StartWait());  // no mask, nothing to wait for
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// As on Windows, EV_RXCHAR reports bytes once, when they come: bytes that
// came before the wait end it at once, bytes left unread end no later wait,
// and one more byte does.
TEST_F(PortEvents, AWaitReportsBytesThatComeNotBytesLeftUnread) {
    Send("ab");
    ASSERT_EQ(WaitUntilQueued(2), 2u);
    m_mask = 0;
    EXPECT_TRUE(StartWait());
    EXPECT_EQ(m_mask, EV_RXCHAR);
    EXPECT_EQ(WaitForMultipleObjects(2, m_pair, FALSE, 0), WAIT_OBJECT_0 + 1);

    char bytes[3];
    DWORD count = 0;
    ASSERT_TRUE(ReadFile(m_port, bytes, 1, &count, nullptr));
    ResetEvent(m_wait.Event());
    EXPECT_FALSE(StartWait());
    EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
    EXPECT_EQ(WaitForMultipleObjects(2, m_pair, FALSE, 50), WAIT_TIMEOUT) << "the unread byte was reported already";

    Send("c");
    EXPECT_EQ(WaitForMultipleObjects(2, m_pair, FALSE, kLongEnough), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(m_mask, EV_RXCHAR);
    ASSERT_EQ(WaitUntilQueued(2), 2u);
    ASSERT_TRUE(ReadFile(m_port, bytes, 2, &count, nullptr));
    EXPECT_EQ(std::string(bytes, 2), "bc");
    ResetEvent(m_wait.Event());
    EXPECT_FALSE(StartWait());
    EXPECT_EQ(WaitForMultipleObjects(2, m_pair, FALSE, 50), WAIT_TIMEOUT);
}

TEST_F(PortEvents, AVanishedDeviceEndsThePendingWorkOnceAndThenStaysQuiet) {
    Overlapped read;
    char buffer[4];
    DWORD count = 0;
    ASSERT_FALSE(ReadFile(m_port, buffer, 4, &count, &read));
    ASSERT_FALSE(StartWait());

    // Closing the master hangs up the line while both a read and a comm wait are pending; each
    // must end with the same error.
    CloseMaster();
    EXPECT_EQ(WaitForMultipleObjects(2, m_pair, FALSE, kLongEnough), WAIT_OBJECT_0 + 1);
    EXPECT_FALSE(GetOverlappedResult(m_port, &m_wait, &count, FALSE));
    EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
    EXPECT_EQ(m_mask, 0u);
    EXPECT_EQ(WaitForSingleObject(read.Event(), kLongEnough), WAIT_OBJECT_0);
    EXPECT_FALSE(GetOverlappedResult(m_port, &read, &count, TRUE));
    EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);

    // From now on every call fails at once and signals nothing, so the
    // monitor's loop blocks on its stop event.
    ResetEvent(m_wait.Event());
    ResetEvent(read.Event());
    EXPECT_FALSE(StartWait());
    EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
    EXPECT_FALSE(ReadFile(m_port, buffer, 4, &count, &read));
    EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
    // The read's record can be used again because its transfer has ended. A write must fail in the
    // same way and leave the event alone.
    EXPECT_FALSE(WriteFile(m_port, "x", 1, &count, &read));
    EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
    COMSTAT status{};
    // Preset so the check shows that the status is cleared even though the call fails.
    status.cbInQue = 5;
    EXPECT_FALSE(ClearCommError(m_port, nullptr, &status));
    EXPECT_EQ(status.cbInQue, 0u);
    EXPECT_EQ(WaitForMultipleObjects(2, m_pair, FALSE, 200), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(read.Event(), 0), WAIT_TIMEOUT);
}

}  // namespace
