// OpenPort: the line it leaves on the terminal, the mapping of its
// arguments, and every way it refuses a port.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <termios.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "serial/port_failure.h"
#include "simunit/port_link.h"
#include "tests/serial/port_fixture.h"
#include "tests/support/cp932.h"
#include "tests/support/master_io.h"
#include "tests/support/temp_dir.h"

namespace serial_test {
namespace {

using serial_test::PrintTo;  // for the cases below, found by their namespace
using test_support::milliseconds;
using testing::ElementsAre;
using testing::IsSupersetOf;

std::uint32_t FlagWord(const DCB& dcb) {
    std::uint32_t word = 0;
    std::memcpy(&word, reinterpret_cast<const unsigned char*>(&dcb) + 2 * sizeof(DWORD), sizeof word);
    return word;
}

// ---- On the pseudo-terminal itself ------------------------------------------

// Whatever the line was before, the port leaves it at 9600 baud, one stop
// bit, raw and without flow control. Termios requests on the master show
// the slave's settings.
TEST_F(PortTest, SetsTheTerminalLine) {
    termios before{};
    ASSERT_EQ(tcgetattr(unit.master(), &before), 0);
    before.c_iflag |= IXON | IXOFF | ICRNL | INPCK;
    before.c_oflag |= OPOST;
    before.c_lflag |= ICANON | ECHO | ISIG;
    before.c_cflag |= CSTOPB | CRTSCTS;
    cfsetispeed(&before, B38400);
    cfsetospeed(&before, B38400);
    ASSERT_EQ(tcsetattr(unit.master(), TCSANOW, &before), 0);

    ASSERT_EQ(Open(), 1);

    termios line{};
    ASSERT_EQ(tcgetattr(unit.master(), &line), 0);
    EXPECT_EQ(cfgetospeed(&line), static_cast<speed_t>(B9600));
    EXPECT_EQ(cfgetispeed(&line), static_cast<speed_t>(B9600));
    EXPECT_EQ(line.c_cflag & CSTOPB, 0u) << "one stop bit";
    EXPECT_EQ(line.c_cflag & CRTSCTS, 0u) << "no RTS/CTS";
    EXPECT_EQ(line.c_iflag & (IXON | IXOFF), 0u) << "no XON/XOFF";
    EXPECT_EQ(line.c_iflag & INPCK, 0u) << "parity errors not reported";
    EXPECT_EQ(line.c_iflag & ICRNL, 0u);
    EXPECT_EQ(line.c_oflag & OPOST, 0u);
    EXPECT_EQ(line.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_NE(line.c_cflag & CREAD, 0u);
}

// Line ends, the flow-control characters and an interrupt character all
// pass both ways unchanged.
TEST_F(PortTest, CarriesEveryByteUnchanged) {
    ASSERT_EQ(Open(), 1);
    const Bytes special = {'\r', '\n', 0x03, 0x11, 0x13, 0x00, 0x7F, 0xFF};

    ASSERT_TRUE(test_support::WriteAll(unit.master(), special));
    ASSERT_GE(Queued(static_cast<DWORD>(special.size())), special.size());
    Bytes received(special.size() + 1);
    ASSERT_EQ(dialog.ReadPort(port, received.data(), static_cast<int>(special.size()), 1), 0);
    received.pop_back();
    EXPECT_EQ(received, special);

    ASSERT_EQ(dialog.WritePort(port, special.data(), static_cast<int>(special.size()), 1), 0);
    EXPECT_EQ(test_support::ReadFor(unit.master(), special.size(), milliseconds(5000)), special);
    EXPECT_TRUE(test_support::DrainFor(unit.master(), milliseconds(100)).empty()) << "nothing added";
}

// The record the driver holds afterwards is the program's, to the bit;
// only the end-of-file character stays as the driver had it.
TEST_F(PortTest, LeavesTheLineSettingsAndTimeOuts) {
    const HANDLE earlier =
        CreateFileA("COM1", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    ASSERT_NE(earlier, INVALID_HANDLE_VALUE);
    DCB original{};
    ASSERT_TRUE(GetCommState(earlier, &original));
    CloseHandle(earlier);

    ASSERT_EQ(Open(), 1);

    DCB dcb{};
    ASSERT_TRUE(GetCommState(port, &dcb));
    EXPECT_EQ(dcb.DCBlength, 28u);
    EXPECT_EQ(dcb.BaudRate, 9600u);
    EXPECT_EQ(FlagWord(dcb), 0x00000081u) << std::hex << FlagWord(dcb);
    EXPECT_EQ(dcb.wReserved, 0);
    EXPECT_EQ(dcb.XonLim, 100);
    EXPECT_EQ(dcb.XoffLim, 200);
    EXPECT_EQ(dcb.ByteSize, 8);
    EXPECT_EQ(dcb.Parity, EVENPARITY);
    EXPECT_EQ(dcb.StopBits, ONESTOPBIT);
    EXPECT_EQ(dcb.XonChar, 0x11);
    EXPECT_EQ(dcb.XoffChar, 0x13);
    EXPECT_EQ(dcb.ErrorChar, 0);
    EXPECT_EQ(dcb.EofChar, original.EofChar);
    EXPECT_EQ(dcb.EvtChar, 0x0A);
    EXPECT_EQ(dcb.wReserved1, 0);

    COMMTIMEOUTS timeouts{};
    ASSERT_TRUE(GetCommTimeouts(port, &timeouts));
    EXPECT_EQ(timeouts.ReadIntervalTimeout, 65535u);
    EXPECT_EQ(timeouts.ReadTotalTimeoutMultiplier, 50u);
    EXPECT_EQ(timeouts.ReadTotalTimeoutConstant, 500u);
    EXPECT_EQ(timeouts.WriteTotalTimeoutMultiplier, 5u);
    EXPECT_EQ(timeouts.WriteTotalTimeoutConstant, 50u);
}

// Bytes that reached the port while it was being set up are gone
// afterwards; the first read gets what the unit sends next.
TEST_F(PortTest, StartsWithBothQueuesEmpty) {
    const Bytes stale = {0x23, 0x06, 0x41, 0x42};
    bool sent = false;
    Fake().quirks.onSetAttributes = [&](win32::CommDevice& device) {
        if (sent) return;
        sent = true;
        ASSERT_TRUE(test_support::WriteAll(unit.master(), stale));
        int queued = 0;
        for (DWORD start = GetTickCount(); queued < static_cast<int>(stale.size()) && Elapsed(start) < 5000;) {
            ASSERT_EQ(device.InputQueue(queued), 0);
            Sleep(1);
        }
        ASSERT_EQ(queued, static_cast<int>(stale.size()));
    };

    ASSERT_EQ(Open(), 1);
    ASSERT_TRUE(sent);

    EXPECT_THAT(fake->record.flushes, IsSupersetOf({TCIFLUSH, TCOFLUSH}));
    COMSTAT status{};
    DWORD errors = 0;
    ASSERT_TRUE(ClearCommError(port, &errors, &status));
    EXPECT_EQ(status.cbInQue, 0u);
    EXPECT_EQ(status.cbOutQue, 0u);

    const Bytes fresh = {0xF0, 0x24};
    ASSERT_TRUE(test_support::WriteAll(unit.master(), fresh));
    ASSERT_GE(Queued(2), 2u);
    Bytes received(3, 0xCC);
    ASSERT_EQ(dialog.ReadPort(port, received.data(), 2, 1), 0);
    EXPECT_THAT(received, ElementsAre(0xF0, 0x24, 0x00));
}

// ---- How the arguments map ----------------------------------------------

struct MappingCase {
    const char* name;
    int number;
    int baudRate;
    int dataBits;
    int parity;
    int stopBits;
    int device;  // the COM port that must be opened
    bool opens;
    DWORD expectedRate;
    BYTE expectedSize;
    BYTE expectedParity;
    BYTE expectedStopBits;
};

const MappingCase kMappingCases[] = {
    // name            number rate    bits par stop dev opens  rate    size parity      stop bits
    {"PortOne",            1, 9600,   8,   1,  1,   1,  true,  9600,   8,   EVENPARITY, ONESTOPBIT},
    {"PortNine",           9, 9600,   8,   1,  1,   9,  true,  9600,   8,   EVENPARITY, ONESTOPBIT},
    {"PortZero",           0, 9600,   8,   1,  1,   1,  true,  9600,   8,   EVENPARITY, ONESTOPBIT},
    {"PortMinusOne",      -1, 9600,   8,   1,  1,   1,  true,  9600,   8,   EVENPARITY, ONESTOPBIT},
    {"PortTen",           10, 9600,   8,   1,  1,   1,  true,  9600,   8,   EVENPARITY, ONESTOPBIT},
    {"Rate300",            1, 300,    8,   1,  1,   1,  true,  9600,   8,   EVENPARITY, ONESTOPBIT},
    {"Rate7200",           1, 7200,   8,   1,  1,   1,  true,  9600,   8,   EVENPARITY, ONESTOPBIT},
    {"Rate0",              1, 0,      8,   1,  1,   1,  true,  9600,   8,   EVENPARITY, ONESTOPBIT},
    {"Rate4800",           1, 4800,   8,   1,  1,   1,  true,  4800,   8,   EVENPARITY, ONESTOPBIT},
    {"Rate115200",         1, 115200, 8,   1,  1,   1,  true,  115200, 8,   EVENPARITY, ONESTOPBIT},
    // Supported by the program, but the line cannot be set to it.
    {"Rate14400",          1, 14400,  8,   1,  1,   1,  false, 0,      0,   0,          0},
    {"DataBits5",          1, 9600,   5,   1,  1,   1,  true,  9600,   8,   EVENPARITY, ONESTOPBIT},
    {"DataBits6",          1, 9600,   6,   1,  1,   1,  true,  9600,   8,   EVENPARITY, ONESTOPBIT},
    {"DataBits7",          1, 9600,   7,   1,  1,   1,  true,  9600,   7,   EVENPARITY, ONESTOPBIT},
    {"DataBits9",          1, 9600,   9,   1,  1,   1,  true,  9600,   8,   EVENPARITY, ONESTOPBIT},
    {"ParityCode0",        1, 9600,   8,   0,  1,   1,  true,  9600,   8,   NOPARITY,   ONESTOPBIT},
    {"ParityCode2IsOdd",   1, 9600,   8,   2,  1,   1,  true,  9600,   8,   ODDPARITY,  ONESTOPBIT},
    {"ParityCode3",        1, 9600,   8,   3,  1,   1,  true,  9600,   8,   NOPARITY,   ONESTOPBIT},
    {"StopCode0",          1, 9600,   8,   1,  0,   1,  true,  9600,   8,   EVENPARITY, ONESTOPBIT},
    {"StopCode2",          1, 9600,   8,   1,  2,   1,  true,  9600,   8,   EVENPARITY, TWOSTOPBITS},
    {"StopCode3",          1, 9600,   8,   1,  3,   1,  true,  9600,   8,   EVENPARITY, ONESTOPBIT},
};

struct TermiosFraming {
    speed_t speed;
    tcflag_t size;
    tcflag_t parity;
    tcflag_t stop;
};

TermiosFraming Expected(const MappingCase& c) {
    const speed_t speed = c.expectedRate == 115200 ? B115200 : c.expectedRate == 4800 ? B4800 : B9600;
    const tcflag_t size = c.expectedSize == 7 ? CS7 : CS8;
    const tcflag_t parity = c.expectedParity == EVENPARITY  ? PARENB
                            : c.expectedParity == ODDPARITY ? PARENB | PARODD
                                                            : 0;
    return {speed, size, parity, c.expectedStopBits == TWOSTOPBITS ? static_cast<tcflag_t>(CSTOPB) : 0};
}

class OpenPortMapping : public PortTest, public testing::WithParamInterface<MappingCase> {};

// The device keeps the framing it is given, so the line settings can be
// read on both sides: in the record and in what reached the device.
TEST_P(OpenPortMapping, OpensTheDeviceWithTheMappedSettings) {
    const MappingCase& c = GetParam();
    simunit::PortLink link;
    std::string path = mapping.linkPath();
    if (c.device != 1) {
        std::string error;
        path = simunit::PortLinkPath(mapping.configHome(), c.device);
        ASSERT_TRUE(link.Create(path, unit.slavePath(), error)) << error;
    }
    Fake(path).quirks.keepsFraming = true;

    ASSERT_EQ(Open(c.number, c.baudRate, c.dataBits, c.parity, c.stopBits), c.opens ? 1 : 0);
    EXPECT_THAT(fake->record.opened, ElementsAre(path));
    if (!c.opens) {
        EXPECT_EQ(port, nullptr);
        EXPECT_EQ(fake->record.live, 0);
        return;
    }

    DCB dcb{};
    ASSERT_TRUE(GetCommState(port, &dcb));
    EXPECT_EQ(dcb.BaudRate, c.expectedRate);
    EXPECT_EQ(dcb.ByteSize, c.expectedSize);
    EXPECT_EQ(dcb.Parity, c.expectedParity);
    EXPECT_EQ(dcb.StopBits, c.expectedStopBits);

    const termios& line = fake->record.attributes;
    const TermiosFraming expected = Expected(c);
    EXPECT_EQ(cfgetospeed(&line), expected.speed);
    EXPECT_EQ(line.c_cflag & CSIZE, expected.size);
    EXPECT_EQ(line.c_cflag & (PARENB | PARODD), expected.parity);
    EXPECT_EQ(line.c_cflag & CSTOPB, expected.stop);
}

INSTANTIATE_TEST_SUITE_P(Arguments, OpenPortMapping, testing::ValuesIn(kMappingCases),
                         CaseName());

// ---- Refusals ---------------------------------------------------------------

TEST_F(PortTest, RefusesAPortHeldByAnotherOpener) {
    const HANDLE holder =
        CreateFileA("COM1", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);

    EXPECT_EQ(Open(), 0);
    EXPECT_EQ(port, nullptr);

    // The refusal took nothing from the holder.
    DCB dcb{};
    EXPECT_TRUE(GetCommState(holder, &dcb));
    CloseHandle(holder);
}

TEST_F(PortTest, RefusesAMissingDevice) {
    simunit::PortLink link;
    std::string error;
    ASSERT_TRUE(link.Create(simunit::PortLinkPath(mapping.configHome(), 2), mapping.configHome() + "/absent", error))
        << error;

    EXPECT_EQ(Open(2), 0);
    EXPECT_EQ(port, nullptr);
}

// COM1's link removed while the adapter is out: the port is missing and
// named by the device it was, never the machine's own first serial line;
// the link made again is the port again.
TEST_F(PortTest, APortThatWasALinkStaysThatLink) {
    const ScopedFakeDevice& device = Fake();
    ASSERT_EQ(Open(), 1);
    dialog.ClosePort(port);
    port = nullptr;

    ASSERT_EQ(unlink(mapping.linkPath().c_str()), 0);
    ASSERT_EQ(Open(), 0);
    EXPECT_EQ(test_support::Utf8(PortFailureDetail(1, GetLastError())),
              "COM1 → " + unit.slavePath() + ": シリアルポートのデバイスが見つかりません");
    EXPECT_THAT(device.record.asked, ElementsAre(mapping.linkPath(), mapping.linkPath()));

    ASSERT_EQ(symlink(unit.slavePath().c_str(), mapping.linkPath().c_str()), 0);
    EXPECT_EQ(Open(), 1);
}

struct DriverCase {
    const char* name;
    DeviceQuirks quirks;
    int baudRate;
    bool opens;
};

const DriverCase kDriverCases[] = {
    {"WithoutSettableRate", {.lacksParams = SP_BAUD}, 9600, false},
    {"WithoutSettableDataBits", {.lacksParams = SP_DATABITS}, 9600, false},
    {"WithoutEightDataBits", {.lacksData = DATABITS_8}, 9600, false},
    {"WithoutParityCheck", {.lacksParams = SP_PARITY_CHECK}, 9600, false},
    {"WithoutSettableParity", {.lacksParams = SP_PARITY}, 9600, false},
    {"WithoutSettableStopBits", {.lacksParams = SP_STOPBITS}, 9600, false},
    {"WithoutHandshaking", {.lacksParams = SP_HANDSHAKING}, 9600, false},
    {"WithoutRlsd", {.lacksParams = SP_RLSD}, 9600, false},
    {"WithoutIntervalTimeOuts", {.lacksProvider = PCF_INTTIMEOUTS}, 9600, false},
    {"WithoutTotalTimeOuts", {.lacksProvider = PCF_TOTALTIMEOUTS}, 9600, false},
    // The rate tested is the one asked for.
    {"Without9600At9600", {.lacksBaud = BAUD_9600}, 9600, false},
    {"Without4800At9600", {.lacksBaud = BAUD_4800}, 9600, true},
    {"Without115200At115200", {.lacksBaud = BAUD_115200}, 115200, false},
    {"Without9600At115200", {.lacksBaud = BAUD_9600}, 115200, true},
    {"LongerRecord", {.packetLength = 188}, 9600, true},
    {"GetCommStateFails", {.getAttributesError = EIO}, 9600, false},
    {"SetCommStateFails", {.setAttributesError = EPERM}, 9600, false},
};

class OpenPortDriver : public PortTest, public testing::WithParamInterface<DriverCase> {};

// A refused port is closed for real: the device is gone and anyone may
// open the port again. An accepted one stays held.
TEST_P(OpenPortDriver, OpensOnlyOnADriverThatCanDoEverything) {
    const DriverCase& c = GetParam();
    Fake().quirks = c.quirks;

    EXPECT_EQ(Open(1, c.baudRate), c.opens ? 1 : 0);
    if (c.opens) {
        EXPECT_NE(port, nullptr);
        EXPECT_EQ(fake->record.live, 1);
        EXPECT_FALSE(CanOpenAgain());
    } else {
        EXPECT_EQ(port, nullptr);
        EXPECT_EQ(fake->record.live, 0);
        EXPECT_TRUE(CanOpenAgain());
    }
}

INSTANTIATE_TEST_SUITE_P(Capabilities, OpenPortDriver, testing::ValuesIn(kDriverCases),
                         CaseName());

// ---- What the user is told -------------------------------------------------

// A failed open leaves the cause in the last error; the detail line names
// the device the port stands for and the cause in words a user can act on.
struct FailureCase {
    const char* name;
    int number;
    const char* linkTo;      // COMn's link; a relative name is in the config home; null: the pseudo-terminal
    bool held;               // another opener has the port
    bool withoutPermission;  // opened by a user who may not read or write the device
    DWORD lacksParams;       // capabilities the driver does not have
    const char* cause;       // UTF-8
};

constexpr uid_t kNobody = 65534;

class PortFailureDetailTest : public PortTest, public testing::WithParamInterface<FailureCase> {
protected:
    void TearDown() override {
        if (holder != INVALID_HANDLE_VALUE) CloseHandle(holder);
        PortTest::TearDown();
    }

    std::string Detail() {
        if (Open(GetParam().number) != 0) return "opened";
        return PortFailureDetail(GetParam().number, GetLastError());
    }

    simunit::PortLink link;
    HANDLE holder = INVALID_HANDLE_VALUE;
};

TEST_P(PortFailureDetailTest, NamesTheDeviceAndTheCause) {
    const FailureCase& c = GetParam();
    std::string device = unit.slavePath();
    if (c.linkTo != nullptr) {
        device = c.linkTo[0] == '/' ? c.linkTo : mapping.configHome() + "/" + c.linkTo;
        std::string error;
        ASSERT_TRUE(link.Create(simunit::PortLinkPath(mapping.configHome(), c.number), device, error)) << error;
    }
    if (c.held) {
        holder = CreateFileA("COM1", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED,
                             nullptr);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    }
    if (c.lacksParams != 0) Fake().quirks.lacksParams = c.lacksParams;
    const std::string expected =
        test_support::Cp932("COM" + std::to_string(c.number) + " → " + device + ": " + c.cause);

    if (!c.withoutPermission) {
        const std::string detail = Detail();
        EXPECT_EQ(detail, expected) << test_support::Utf8(detail);
    } else if (geteuid() != 0) {
        ASSERT_EQ(chmod(unit.slavePath().c_str(), 0), 0);
        const std::string detail = Detail();
        EXPECT_EQ(detail, expected) << test_support::Utf8(detail);
    } else {
        // Root may open any device: another user opens it, in a child.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(
            {
                // The port's link must be found; the device itself stays root's.
                if (chmod(mapping.configHome().c_str(), 0755) != 0) std::_Exit(2);
                // This child made its own folders and removes them as root.
                const pid_t other = fork();
                if (other == 0) {
                    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) std::_Exit(2);
                    const std::string detail = Detail();
                    std::fputs(test_support::Utf8(detail).c_str(), stderr);
                    std::_Exit(detail == expected ? 0 : 1);
                }
                int status = 0;
                const bool same = other > 0 && waitpid(other, &status, 0) == other && WIFEXITED(status) &&
                                  WEXITSTATUS(status) == 0;
                test_support::ExitRemoving(mapping.configHome(), same ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
    }
}

const FailureCase kFailureCases[] = {
    {"MissingDevice", 2, "absent", false, false, 0, "シリアルポートのデバイスが見つかりません"},
    {"NotASerialLine", 3, "/dev/null", false, false, 0, "シリアルポートのデバイスが見つかりません"},
    {"HeldByAnotherProgram", 1, nullptr, true, false, 0, "他のプログラムが使用中です"},
    {"NoPermission", 1, nullptr, false, true, 0,
     "読み書きの権限がありません(dialout グループに加えて、ログインし直して下さい)"},
    {"DriverLacksACapability", 1, nullptr, false, false, SP_BAUD, "シリアルポートとして使用できません"},
};

INSTANTIATE_TEST_SUITE_P(Causes, PortFailureDetailTest, testing::ValuesIn(kFailureCases), CaseName());

}  // namespace
}  // namespace serial_test
