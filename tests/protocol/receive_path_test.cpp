// The receive path as every front end drives it: reads go in, and the
// steps come out in the order of the frames.
#include "protocol/receive_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/session_state.h"
#include "tests/protocol/byte_text.h"
#include "tests/support/case_name.h"

namespace {

using Steps = std::vector<std::string>;

const char* StatusName(StatusText status) {
    switch (status) {
    case StatusText::None: return "";
    case StatusText::Setup: return " status=setup";
    case StatusText::Initialize: return " status=initialize";
    case StatusText::CardNotInserted: return " status=no-card";
    case StatusText::CardConfirmed: return " status=card";
    case StatusText::HistoryEnd: return " status=end";
    }
    return " status=?";
}

// One line per step: "reject-bytes 41", "reject-frame 23 02 02 27", or
// "accept 23 05 00 28 reply=AA state=22 status=end end".
std::string StepText(const ReceiveStep& step) {
    const std::string bytes = HexText(step.bytes, step.length);
    switch (step.kind) {
    case ReceiveStep::Kind::RejectedBytes: return "reject-bytes " + bytes;
    case ReceiveStep::Kind::RejectedFrame: return "reject-frame " + bytes;
    case ReceiveStep::Kind::AcceptedFrame: break;
    }
    std::string text = "accept " + bytes + " reply=" + HexText(&step.reply, 1) +
                       " state=" + std::to_string(step.sessionState) + StatusName(step.status);
    if (step.HistoryRecord()) text += " record";
    if (step.HistoryEnd()) text += " end";
    return text;
}

// Feeds each read whole and takes every step it gives.
Steps Receive(ReceivePath& path, const std::vector<Bytes>& reads) {
    Steps steps;
    for (const Bytes& read : reads) {
        EXPECT_EQ(path.Feed(read.data(), static_cast<int>(read.size())), static_cast<int>(read.size()));
        while (path.Next()) steps.push_back(StepText(path.Step()));
    }
    return steps;
}

const Bytes kHistory = HistoryFrame(Hex("00 00 00 12 34 56 00 00 00 21 07 89 0C 3D 73 32 00 00 03 84"));
const std::string kHistoryText = HexText(kHistory);

struct PathCase {
    const char* name;
    std::vector<Bytes> reads;
    Steps steps;
    int stateAfter;
};

std::vector<Bytes> Reads(std::initializer_list<const char*> hex) {
    std::vector<Bytes> reads;
    for (const char* h : hex) reads.push_back(Hex(h));
    return reads;
}

const PathCase kPathCases[] = {
    {"WholeSessionInOneRead",
     {[] {
         Bytes all = Hex("F0 23 08 00 2B 23 02 03 28 24");
         all.insert(all.end(), kHistory.begin(), kHistory.end());
         for (BYTE b : Hex("23 05 00 28")) all.push_back(b);
         return all;
     }()},
     {"accept F0 reply=F8 state=16 status=setup", "accept 23 08 00 2B reply=AA state=17 status=initialize",
      "accept 23 02 03 28 reply=AA state=19 status=card", "accept 24 reply=AA state=20",
      "accept " + kHistoryText + " reply=AA state=21 record", "accept 23 05 00 28 reply=AA state=22 status=end end"},
     HistoryEndReceived},
    {"HistoryInThreePieces",
     {Bytes(kHistory.begin(), kHistory.begin() + 10), Bytes(kHistory.begin() + 10, kHistory.begin() + 20),
      Bytes(kHistory.begin() + 20, kHistory.end())},
     {"accept " + kHistoryText + " reply=AA state=21 record"},
     HistoryDataReceived},
    {"CardNotInserted", Reads({"23 02 01 26"}), {"accept 23 02 01 26 reply=AA state=18 status=no-card"},
     CardNotInserted},
    // Checks that fail on a whole frame: no reply, the state stays.
    {"WrongChecksum", Reads({"F0", "23 08 00 2C"}),
     {"accept F0 reply=F8 state=16 status=setup", "reject-frame 23 08 00 2C"}, SetupReceived},
    {"CardStatusNeitherOneNorThree", Reads({"23 02 02 27"}), {"reject-frame 23 02 02 27"}, 0},
    // Noise: bytes that start no frame go whole, with what is held.
    {"StrayLeadTakesTheRead", Reads({"41 F0 24"}), {"reject-bytes 41 F0 24"}, 0},
    {"BadTypeWithHeldLead", Reads({"23", "07 00 2A"}), {"reject-bytes 23 07 00 2A"}, 0},
    {"NoiseAfterAFrame", Reads({"24 41 23 08 00 2B", "F0"}),
     {"accept 24 reply=AA state=20", "reject-bytes 41 23 08 00 2B", "accept F0 reply=F8 state=16 status=setup"},
     SetupReceived},
    {"SetupAgainAfterHistoryEnd", Reads({"23 05 00 28 F0"}),
     {"accept 23 05 00 28 reply=AA state=22 status=end end", "accept F0 reply=F8 state=16 status=setup"},
     SetupReceived},
    {"IncompleteGivesNothing", Reads({"23 06 00"}), {}, 0},
};

class ReceivePathTest : public testing::TestWithParam<PathCase> {};

TEST_P(ReceivePathTest, StepsInFrameOrder) {
    const PathCase& c = GetParam();
    ReceivePath path;
    EXPECT_EQ(Receive(path, c.reads), c.steps);
    EXPECT_EQ(path.SessionState(), c.stateAfter);
}

INSTANTIATE_TEST_SUITE_P(Streams, ReceivePathTest, testing::ValuesIn(kPathCases), CaseName());

// The record's frame stays the current frame until the next step, so a
// front end decodes it after it has sent the reply.
TEST(ReceivePath, FrameOfHistoryStepIsCurrent) {
    ReceivePath path;
    Bytes read = kHistory;
    read.push_back(0x23);  // the next frame begun
    path.Feed(read.data(), static_cast<int>(read.size()));
    ASSERT_TRUE(path.Next());
    ASSERT_TRUE(path.Step().HistoryRecord());
    EXPECT_EQ(HexText(path.Frame(), path.FrameLength()), kHistoryText);
    EXPECT_FALSE(path.Next());
    EXPECT_EQ(path.HeldCount(), 1);
}

// A failed read loses the frame in progress without a step; the next
// frame is read afresh.
TEST(ReceivePath, DropHeldLosesFrameInProgress) {
    ReceivePath path;
    const Bytes part = Hex("23 02 01");
    path.Feed(part.data(), static_cast<int>(part.size()));
    EXPECT_FALSE(path.Next());
    path.DropHeld();
    EXPECT_EQ(path.HeldCount(), 0);
    EXPECT_EQ(Receive(path, Reads({"26 24"})), Steps{"reject-bytes 26 24"});
}

// A full buffer takes no more; rejecting it makes all its room free again.
TEST(ReceivePath, FullBufferOfNoiseFreesItsRoom) {
    ReceivePath path;
    const Bytes noise(FrameAssembler::kCapacity + 10, 0x41);
    EXPECT_EQ(path.Feed(noise.data(), static_cast<int>(noise.size())), FrameAssembler::kCapacity);
    EXPECT_EQ(path.Room(), 0);
    ASSERT_TRUE(path.Next());
    EXPECT_EQ(path.Step().kind, ReceiveStep::Kind::RejectedBytes);
    EXPECT_EQ(path.Step().length, FrameAssembler::kCapacity);
    EXPECT_EQ(path.Room(), FrameAssembler::kCapacity);
    EXPECT_FALSE(path.Next());
}

TEST(ReceivePath, ResetForgetsEverything) {
    ReceivePath path;
    Receive(path, Reads({"F0 23 02"}));
    path.Reset();
    EXPECT_EQ(path.SessionState(), 0);
    EXPECT_EQ(path.HeldCount(), 0);
    EXPECT_EQ(path.FrameLength(), 0);
}

}  // namespace
