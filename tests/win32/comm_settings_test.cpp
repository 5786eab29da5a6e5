// Line settings, time-outs and port names, without a device.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/win32/comm_state.h"
#include "platform/win32/comm_timeouts.h"
#include "platform/win32/port_names.h"
#include "tests/support/temp_dir.h"

namespace {

// Tests three groups of functions that need no device: the conversion of a DCB to termios and
// back, the time limits worked out from COMMTIMEOUTS, and the mapping of port names to numbers and
// paths. Line builds the DCBs used in both settings tables. It zeroes the structure first, so flow
// control stays off unless a case turns it on, and it sets distinct XON and XOFF characters, since
// equal ones are a case of refusal. The tables are walked by loops that put the failing row's name
// or rate into the message.
DCB Line(DWORD rate, BYTE size, BYTE parity, BYTE stopBits) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    dcb.BaudRate = rate;
    dcb.ByteSize = size;
    dcb.Parity = parity;
    dcb.StopBits = stopBits;
    dcb.XonChar = 0x11;
    dcb.XoffChar = 0x13;
    return dcb;
}

struct RefusedCase {
    const char* name;
    DCB dcb;
};

// Apart from the shared 0x11 character this is an ordinary line, so the clash is the only ground
// for refusing it.
DCB SoftwareFlowWithOneCharacter() {
    DCB dcb = Line(9600, 8, NOPARITY, ONESTOPBIT);
    dcb.fOutX = 1;
    dcb.XoffChar = dcb.XonChar;
    return dcb;
}

// Rows vary a line of 9600 baud, 8 data bits, no parity and 1 stop bit. The last two stop-bit rows
// refuse a combination, not a value: kRoundTrips accepts 1.5 stop bits with 5 data bits, and 2
// with 7 or 8. termios has one flag for the longer stop, CSTOPB, so only the data size can tell
// 1.5 from 2.
const RefusedCase kRefusedCases[] = {
    {"a rate termios lacks", Line(14400, 8, NOPARITY, ONESTOPBIT)},
    {"no rate", Line(0, 8, NOPARITY, ONESTOPBIT)},
    {"four data bits", Line(9600, 4, NOPARITY, ONESTOPBIT)},
    {"nine data bits", Line(9600, 9, NOPARITY, ONESTOPBIT)},
    {"unknown parity", Line(9600, 8, 5, ONESTOPBIT)},
    {"unknown stop bits", Line(9600, 8, NOPARITY, 3)},
    {"1.5 stop bits with 8 data bits", Line(9600, 8, NOPARITY, ONE5STOPBITS)},
    {"2 stop bits with 5 data bits", Line(9600, 5, NOPARITY, TWOSTOPBITS)},
    {"XON and XOFF the same", SoftwareFlowWithOneCharacter()},
};

TEST(CommState, RefusesWhatNoLineCanDo) {
    for (const RefusedCase& c : kRefusedCases) {
        SCOPED_TRACE(c.name);
        termios attributes{};
        EXPECT_FALSE(win32::ApplyDcb(c.dcb, attributes));
    }
}

// The characters 0x01 and 0x02 differ from those Line sets, so a conversion with fixed characters
// would fail. fParity is on while Parity is NOPARITY, which shows that the two are carried
// separately.
DCB WithFlowControl() {
    DCB dcb = Line(57600, 8, NOPARITY, ONESTOPBIT);
    dcb.fOutxCtsFlow = 1;
    dcb.fRtsControl = RTS_CONTROL_HANDSHAKE;
    dcb.fOutX = 1;
    dcb.fInX = 1;
    dcb.fParity = 1;
    dcb.XonChar = 0x01;
    dcb.XoffChar = 0x02;
    return dcb;
}

// Between them the rows use all five parity values, data sizes 5 to 8 and all three stop-bit
// settings.
const DCB kRoundTrips[] = {
    Line(9600, 8, EVENPARITY, ONESTOPBIT),  Line(75, 5, MARKPARITY, ONE5STOPBITS),
    Line(134, 6, SPACEPARITY, ONESTOPBIT),  Line(115200, 7, ODDPARITY, TWOSTOPBITS),
    Line(4800, 8, NOPARITY, TWOSTOPBITS),   WithFlowControl(),
};

TEST(CommState, TermiosHoldsTheLineBothWays) {
    for (const DCB& dcb : kRoundTrips) {
        SCOPED_TRACE(dcb.BaudRate);
        termios attributes{};
        // Set beforehand because in zeroed attributes the checks that these flags are cleared
        // would pass without ApplyDcb touching them.
        attributes.c_lflag = ICANON | ECHO;
        attributes.c_oflag = OPOST;
        ASSERT_TRUE(win32::ApplyDcb(dcb, attributes));
        EXPECT_EQ(attributes.c_lflag & (ICANON | ECHO), 0u);
        EXPECT_EQ(attributes.c_oflag & OPOST, 0u);
        // With VMIN at 1 a blocking read waits for at least one byte instead of returning empty.
        EXPECT_EQ(attributes.c_cc[VMIN], 1);

        // Built from the attributes alone, so each field compared below must have survived in
        // termios.
        const DCB back = win32::DcbFromAttributes(attributes);
        EXPECT_EQ(back.BaudRate, dcb.BaudRate);
        EXPECT_EQ(back.ByteSize, dcb.ByteSize);
        EXPECT_EQ(back.Parity, dcb.Parity);
        EXPECT_EQ(back.StopBits, dcb.StopBits);
        EXPECT_EQ(back.fOutxCtsFlow, dcb.fOutxCtsFlow);
        EXPECT_EQ(back.fOutX, dcb.fOutX);
        EXPECT_EQ(back.fInX, dcb.fInX);
        EXPECT_EQ(back.fParity, dcb.fParity);
        EXPECT_EQ(back.XonChar, dcb.XonChar);
        EXPECT_EQ(back.XoffChar, dcb.XoffChar);
    }
}

// total and interval are in milliseconds, and -1 means no limit. They are 64 bits wide because
// multiplier times size can exceed a DWORD.
struct PlanCase {
    const char* name;
    COMMTIMEOUTS timeouts;
    DWORD size;
    bool atOnce;
    bool firstByte;
    std::int64_t total;
    std::int64_t interval;
};

// The total is multiplier times size plus constant: 50 * 30 + 500 = 2000 in the second row. An
// interval of MAXDWORD is a marker, not a duration, so its rows expect an interval of -1. In the
// last row 4 * 4294967294 is 17179869176, which 32 bits would cut to 4294967288.
const PlanCase kPlanCases[] = {
    {"no time-outs", {0, 0, 0, 0, 0}, 10, false, false, -1, -1},
    {"the program's", {65535, 50, 500, 5, 50}, 30, false, false, 2000, 65535},
    {"constant only", {0, 0, 100, 0, 0}, 30, false, false, 100, -1},
    {"interval only", {20, 0, 0, 0, 0}, 30, false, false, -1, 20},
    {"what is there", {MAXDWORD, 0, 0, 0, 0}, 30, true, false, -1, -1},
    {"first byte or constant", {MAXDWORD, MAXDWORD, 300, 0, 0}, 30, false, true, 300, -1},
    {"huge multiplier does not wrap", {0, 0xFFFFFFFE, 0, 0, 0}, 4, false, false, 4 * std::int64_t{0xFFFFFFFE}, -1},
};

TEST(CommTimeouts, ReadPlans) {
    for (const PlanCase& c : kPlanCases) {
        SCOPED_TRACE(c.name);
        const win32::ReadPlan plan = win32::PlanRead(c.timeouts, c.size);
        EXPECT_EQ(plan.returnAtOnce, c.atOnce);
        EXPECT_EQ(plan.returnOnFirstByte, c.firstByte);
        EXPECT_EQ(plan.total, c.total);
        EXPECT_EQ(plan.interval, c.interval);
    }
    // One byte at 5 ms each plus the constant 50 gives 55; with both write fields zero there is no
    // limit.
    EXPECT_EQ(win32::PlanWrite(COMMTIMEOUTS{0, 0, 0, 5, 50}, 1), 55);
    EXPECT_EQ(win32::PlanWrite(COMMTIMEOUTS{0, 0, 0, 0, 0}, 1), -1);
}

struct NameCase {
    const char* name;
    int number;
};

// 0 means not a serial port. Case is ignored and the device prefix is optional, but exactly one
// digit from 1 to 9 must follow, with no colon or blank around the name.
const NameCase kNameCases[] = {
    {"COM1", 1}, {"com9", 9}, {"CoM5", 5}, {"\\\\.\\COM3", 3}, {"\\\\.\\com2", 2}, {"COM0", 0},
    {"COM10", 0}, {"COM", 0}, {"LPT1", 0}, {"COM1:", 0}, {" COM1", 0}, {"", 0}, {"\\\\.\\", 0},
};

TEST(PortNames, OnlyCom1ToCom9AreSerialPorts) {
    for (const NameCase& c : kNameCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(win32::ParsePortNumber(c.name), c.number);
    }
}

TEST(PortNames, LinkLivesInTheUsersConfigurationFolder) {
    EXPECT_EQ(win32::PortLinkPath(3, "/xdg", "/home/u"), "/xdg/tollvue/ports/com3");
    EXPECT_EQ(win32::PortLinkPath(1, nullptr, "/home/u"), "/home/u/.config/tollvue/ports/com1");
    // A relative configuration folder is passed over as if unset; with no home folder either, the
    // path is empty.
    EXPECT_EQ(win32::PortLinkPath(1, "relative", "/home/u"), "/home/u/.config/tollvue/ports/com1");
    EXPECT_EQ(win32::PortLinkPath(1, nullptr, nullptr), "");
}

TEST(PortNames, WithoutALinkThePortIsTheNumbersSerialDevice) {
    // Points at a folder that does not exist, so a port link in the tester's own configuration
    // cannot change the result. The device number is then one below the port number.
    setenv("XDG_CONFIG_HOME", "/nonexistent-tollvue", 1);
    EXPECT_EQ(win32::PortDevicePath(1), "/dev/ttyS0");
    EXPECT_EQ(win32::PortDevicePath(9), "/dev/ttyS8");
    unsetenv("XDG_CONFIG_HOME");
}

// A port that was a link in this process stays that link when the link is
// removed (an adapter's link, made again when it is plugged in): it is
// then missing, named by where it last pointed, and never the standard
// device, which is another line. Only another configuration folder, with
// links of its own, gives the standard device again.
TEST(PortNames, ALinkThatGoesStaysThePort) {
    test_support::TempDir config;
    test_support::TempDir other;
    ASSERT_TRUE(config.ok() && other.ok());
    ASSERT_EQ(mkdir((config / "tollvue").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((config / "tollvue/ports").c_str(), 0700), 0);
    const std::string link = config / "tollvue/ports/com7";
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);

    EXPECT_EQ(win32::PortDevicePath(7), "/dev/ttyS6");
    ASSERT_EQ(symlink("/dev/tollvue-adapter-1", link.c_str()), 0);
    EXPECT_EQ(win32::PortDevicePath(7), link);
    EXPECT_EQ(win32::PortDeviceTarget(7), "/dev/tollvue-adapter-1");

    ASSERT_EQ(unlink(link.c_str()), 0);
    EXPECT_EQ(win32::PortDevicePath(7), link);
    EXPECT_EQ(win32::PortDeviceTarget(7), "/dev/tollvue-adapter-1");
    EXPECT_EQ(win32::PortDevicePath(6), "/dev/ttyS5") << "only the port that was a link";

    // Made again, to another device, with a relative target.
    ASSERT_EQ(symlink("adapter-2", link.c_str()), 0);
    EXPECT_EQ(win32::PortDeviceTarget(7), config / "tollvue/ports/adapter-2");
    ASSERT_EQ(unlink(link.c_str()), 0);
    EXPECT_EQ(win32::PortDeviceTarget(7), config / "tollvue/ports/adapter-2");

    setenv("XDG_CONFIG_HOME", other.path().c_str(), 1);
    EXPECT_EQ(win32::PortDevicePath(7), "/dev/ttyS6");
    EXPECT_EQ(win32::PortDeviceTarget(7), "/dev/ttyS6");
    unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
