// The reader's waits and transfers on a real pseudo-terminal, the line
// opened through the port layer as the reader opens it.
#include <gtest/gtest.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>

#include "reader/line_transfers.h"
#include "serial/serial_line.h"
#include "tests/support/pty.h"

namespace {

using test_support::PseudoTerminal;

class LineTransfersTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty->ok()) << pty->error();
        ASSERT_EQ(line.Open(pty->slavePath()), SerialLine::Problem::None) << line.FailureDetail();
        ASSERT_GE(line.Descriptor(), 0);
        ASSERT_GE(stop, 0);
    }
    void TearDown() override {
        if (stop >= 0) close(stop);
    }

    void Send(const std::string& bytes) {
        ASSERT_EQ(write(pty->master(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // Everything the reader gets until the line is quiet or gone; a line
    // that stays readable without giving bytes ends it too.
    std::string Drain(LineWait& last, int room = 64) {
        std::string got;
        unsigned char buffer[64];
        for (int turn = 0; turn < 100 && (last = WaitForLine(line.Descriptor(), stop, 200)) == LineWait::Bytes; ++turn) {
            const int count = ReadFromLine(line.Descriptor(), buffer, room);
            if (count < 0) {
                last = LineWait::Lost;
                break;
            }
            got.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(count));
        }
        return got;
    }

    std::optional<PseudoTerminal> pty{std::in_place};
    SerialLine line;
    int stop = eventfd(0, EFD_CLOEXEC);
};

TEST_F(LineTransfersTest, ReadsWhatCameInPiecesThatFitTheRoom) {
    Send("#\x06\x01\x02\x03");
    LineWait last = LineWait::Bytes;
    EXPECT_EQ(Drain(last, 2), std::string("#\x06\x01\x02\x03"));
    EXPECT_EQ(last, LineWait::TimedOut);
}

TEST_F(LineTransfersTest, StopWinsOverWaitingBytesAndStays) {
    Send("$");
    const std::uint64_t one = 1;
    ASSERT_EQ(write(stop, &one, sizeof one), static_cast<ssize_t>(sizeof one));
    EXPECT_EQ(WaitForLine(line.Descriptor(), stop, -1), LineWait::Stopped);
    EXPECT_EQ(WaitForLine(line.Descriptor(), stop, -1), LineWait::Stopped);
}

// A hung-up terminal stays readable for ever; reading it must tell the
// loss, or the reader would spin.
TEST_F(LineTransfersTest, HangUpIsToldAsTheDeviceGone) {
    Send("#\x06");
    pty.reset();  // the unit's end goes, as an unplugged adapter does
    LineWait last = LineWait::Bytes;
    Drain(last);
    EXPECT_EQ(last, LineWait::Lost);
}

TEST_F(LineTransfersTest, ReplyReachesTheUnitThoughTheLineClosesAtOnce) {
    const unsigned char reply = 0xAA;
    ASSERT_TRUE(WriteToLine(line.Descriptor(), &reply, 1, line.WriteMilliseconds(1)));
    line.Close();
    unsigned char got = 0;
    EXPECT_EQ(read(pty->master(), &got, 1), 1);
    EXPECT_EQ(got, reply);
}

}  // namespace
