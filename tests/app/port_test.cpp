// The serial port as the program holds it while its window is up.
#include <gtest/gtest.h>
#include <termios.h>

#include "serial/serial_globals.h"
#include "tests/app/app_test_support.h"
#include "tests/support/afx_testing.h"
#include "tests/support/cp932.h"
#include "tests/support/pty.h"
#include "tests/support/window_session.h"

namespace {

using app_test::OpenAsCom1;
using test_support::Cp932;
using test_support::Utf8;

class PortTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(unit.ok()) << unit.error();
        ASSERT_TRUE(session.ok());
        session.PointPort(1, unit.slavePath());
    }
    test_support::PseudoTerminal unit;
    WindowSession session{app_test::SampleDatabase()};
};

// 9600 baud, 8 data bits, even parity, one stop bit, no flow control, raw;
// exclusively held while the window is up, and free again afterwards.
TEST_F(PortTest, OpenedExclusivelyAt9600EvenParity) {
    DCB dcb{};
    BOOL gotState = FALSE;
    termios line{};
    int gotLine = -1;
    HANDLE second = nullptr;
    DWORD secondError = 0;
    session.Run([&](CTollvueDialog& dialog) {
        ASSERT_NE(g_portHandle, nullptr);
        EXPECT_EQ(dialog.monitorStopped, FALSE);
        dcb.DCBlength = sizeof dcb;
        gotState = GetCommState(g_portHandle, &dcb);
        // The master reports the line settings of its slave.
        gotLine = tcgetattr(unit.master(), &line);
        second = OpenAsCom1(unit.slavePath());
        secondError = GetLastError();
    });
    EXPECT_TRUE(session.startupBoxes.empty());
    ASSERT_TRUE(gotState);
    EXPECT_EQ(dcb.BaudRate, 9600u);
    EXPECT_EQ(dcb.ByteSize, 8);
    EXPECT_EQ(dcb.Parity, EVENPARITY);
    EXPECT_EQ(dcb.StopBits, ONESTOPBIT);
    EXPECT_EQ(dcb.fOutxCtsFlow, 0u);
    EXPECT_EQ(dcb.fOutxDsrFlow, 0u);
    EXPECT_EQ(dcb.fOutX, 0u);
    EXPECT_EQ(dcb.fInX, 0u);
    EXPECT_NE(dcb.fRtsControl, static_cast<DWORD>(RTS_CONTROL_HANDSHAKE));
    EXPECT_NE(dcb.fDtrControl, static_cast<DWORD>(DTR_CONTROL_HANDSHAKE));

    ASSERT_EQ(gotLine, 0);
    EXPECT_EQ(cfgetospeed(&line), static_cast<speed_t>(B9600));
    EXPECT_EQ(cfgetispeed(&line), static_cast<speed_t>(B9600));
    // A pseudo-terminal keeps no parity of its own; GetCommState tells it.
    EXPECT_EQ(line.c_cflag & (CSIZE | CSTOPB | CRTSCTS), static_cast<tcflag_t>(CS8));
    EXPECT_EQ(line.c_iflag & (IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP), 0u);
    EXPECT_EQ(line.c_oflag & OPOST, 0u);
    EXPECT_EQ(line.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);

    EXPECT_EQ(second, INVALID_HANDLE_VALUE);
    EXPECT_EQ(secondError, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    if (second != INVALID_HANDLE_VALUE && second != nullptr) CloseHandle(second);

    const HANDLE after = OpenAsCom1(unit.slavePath());
    EXPECT_NE(after, INVALID_HANDLE_VALUE);
    if (after != INVALID_HANDLE_VALUE) CloseHandle(after);
}

// A port that another program holds is not shared: the window says so,
// naming the device and the cause, and receives nothing.
TEST_F(PortTest, HeldByAnotherOpener) {
    const HANDLE other = OpenAsCom1(unit.slavePath());
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    session.Run([&](CTollvueDialog& dialog) {
        EXPECT_EQ(g_portHandle, nullptr);
        EXPECT_EQ(dialog.monitorStopped, TRUE);
        EXPECT_TRUE(afxtest::IsVisible(&dialog));
    });
    CloseHandle(other);
    ASSERT_EQ(session.startupBoxes.size(), 1u);
    EXPECT_EQ(session.startupBoxes[0].text,
              Cp932("通信ポートの初期化に失敗しました。環境を確認して再起動して下さい(COM1)\n"
                    "通信ポートを変更する場合はINIファイルを編集して下さい\n"
                    "COM1 → " + unit.slavePath() + ": 他のプログラムが使用中です"))
        << Utf8(session.startupBoxes[0].text);
    EXPECT_EQ(session.startupBoxes[0].icon, MB_ICONERROR);
}

}  // namespace
