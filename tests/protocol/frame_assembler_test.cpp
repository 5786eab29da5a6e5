#include "protocol/frame_assembler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/protocol/byte_text.h"
#include "tests/support/case_name.h"

namespace {

// What the receive path makes of one read: each frame cut out ("F0"), or
// the bytes rejected ("rejected 41 F0"), in order.
using Outcome = std::vector<std::string>;

// One Receiver stands for one line: an unfinished frame stays in the assembler between calls to
// Read(), so a test that needs a fresh start makes a new one.
class Receiver {
public:
    // Appends one read and takes frames until none is complete, as the
    // monitor does for each batch.
    Outcome Read(const Bytes& bytes) {
        // Append() returns how many bytes it took. The reads here are small enough to fit, so
        // anything less than the full size is a failure.
        EXPECT_EQ(assembler.Append(bytes.data(), static_cast<int>(bytes.size())), static_cast<int>(bytes.size()));
        Outcome outcome;
        for (;;) {
            BYTE frame[kReceiveBufferSize] = {};
            // The value -1 marks a length that has not been set. The check after the loop's last
            // take relies on it: only a complete frame may write the length.
            int length = -1;
            const FrameAssembler::Take take = assembler.TakeFrame(frame, length);
            if (take == FrameAssembler::Take::Complete) {
                outcome.push_back(HexText(frame, length));
                continue;
            }
            // A rejection leaves the bytes in place, which lets them be reported, and the caller
            // has to clear them. Everything held goes: with "24 41 23 08 00 2B" the 24 is cut
            // first, then 41 is at the front and the good frame behind it is dropped too.
            if (take == FrameAssembler::Take::Rejected) {
                outcome.push_back("rejected " + HexText(assembler.Held(), assembler.HeldCount()));
                assembler.Clear();
            }
            EXPECT_EQ(length, -1) << "length set without a frame";
            break;
        }
        return outcome;
    }

    Bytes Held() const { return Bytes(assembler.Held(), assembler.Held() + assembler.HeldCount()); }

    // Nothing stale may linger past the bytes held.
    void ExpectZeroPastHeld() const {
        // Held() points to the start of the whole buffer, so the bytes from HeldCount() up to
        // kCapacity can be read as well.
        for (int i = assembler.HeldCount(); i < FrameAssembler::kCapacity; ++i) {
            ASSERT_EQ(assembler.Held()[i], 0) << "at " << i;
        }
    }

    FrameAssembler assembler;
};

// Reads and outcomes run in parallel, and an empty outcome means that the read completed nothing.
// heldAfter is what remains after the last read. The name becomes part of the test name, so it
// must be unique and made of letters and digits.
struct AssemblyCase {
    const char* name;
    std::vector<std::string> reads;
    std::vector<Outcome> outcomes;  // one per read
    std::string heldAfter;
};

// F0 and 24 are frames of one byte. After 23 the second byte decides the length: 4 bytes for 02,
// 05 and 08, and 30 for 06. Hence "23 07" and "23 09" are rejected without waiting for more, while
// the last case, with 29 of its 30 bytes, stays held in full.
const AssemblyCase kAssemblyCases[] = {
    {"OneByteFrames", {"F0", "24"}, {{"F0"}, {"24"}}, ""},
    {"CardStatusSplitInTwo", {"23 02", "01 26"}, {{}, {"23 02 01 26"}}, ""},
    {"LeadAloneThenRest", {"23", "08 00 2B"}, {{}, {"23 08 00 2B"}}, ""},
    {"ByteByByte", {"23", "05", "00", "28"}, {{}, {}, {}, {"23 05 00 28"}}, ""},
    // The checksum is not assembly's business.
    {"WrongChecksumStillCut", {"23 08 00 2C"}, {{"23 08 00 2C"}}, ""},
    {"TwoFramesInOneRead", {"23 05 00 28 F0"}, {{"23 05 00 28", "F0"}}, ""},
    {"ManyFramesInOneRead", {"F0 23 08 00 2B 23 02 03 28 24"}, {{"F0", "23 08 00 2B", "23 02 03 28", "24"}}, ""},
    {"FrameThenStartOfNext", {"24 23 02", "01 26"}, {{"24"}, {"23 02 01 26"}}, ""},
    {"FrameThenLeadAlone", {"F0 23"}, {{"F0"}}, "23"},
    {"FrameThenStrayByte", {"24 41"}, {{"24", "rejected 41"}}, ""},
    // The byte after a frame decides; a good frame behind a stray byte goes
    // with it.
    {"StrayByteAfterFrameTakesTheRest", {"24 41 23 08 00 2B"}, {{"24", "rejected 41 23 08 00 2B"}}, ""},
    {"StrayLeadRejectsWholeRead", {"41 F0 24"}, {{"rejected 41 F0 24"}}, ""},
    {"ZeroLeadByte", {"00"}, {{"rejected 00"}}, ""},
    {"BadTypeRejectedAtOnce", {"23 07 00 2A F0"}, {{"rejected 23 07 00 2A F0"}}, ""},
    {"SingleHashHeld", {"23"}, {{}}, "23"},
    {"HeldHashThenBadType", {"23", "09"}, {{}, {"rejected 23 09"}}, ""},
    {"HeldPartThenStrayAfterIt", {"23 02 01", "26 41"}, {{}, {"23 02 01 26", "rejected 41"}}, ""},
    {"FreshStartAfterRejection", {"41", "23 02 01 26"}, {{"rejected 41"}, {"23 02 01 26"}}, ""},
    {"HistoryFrameOneShort",
     {"23 06 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17 18 19 1A 1B"},
     {{}},
     "23 06 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17 18 19 1A 1B"},
};

class AssemblyTest : public testing::TestWithParam<AssemblyCase> {};

TEST_P(AssemblyTest, CutsFramesFromTheFront) {
    const AssemblyCase& c = GetParam();
    // The loop indexes both lists by the same number, so a table row with unequal lengths stops
    // here.
    ASSERT_EQ(c.reads.size(), c.outcomes.size());
    Receiver receiver;
    for (std::size_t i = 0; i < c.reads.size(); ++i) {
        EXPECT_EQ(receiver.Read(Hex(c.reads[i])), c.outcomes[i]) << "after read " << i;
        // The check runs after each read and not just the last, so leftovers from a cut frame or a
        // rejection show up at the read that caused them.
        receiver.ExpectZeroPastHeld();
    }
    EXPECT_EQ(HexText(receiver.Held()), c.heldAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, AssemblyTest, testing::ValuesIn(kAssemblyCases), CaseName());

// A whole session on the line, cut into reads at every one and every two
// points, gives the same frames in the same order.
class SplitTest : public testing::Test {
protected:
    SplitTest() {
        const Bytes frames[] = {
            Hex("F0"),
            Hex("23 08 00 2B"),
            Hex("23 02 03 28"),
            HistoryFrame(Hex("00 00 00 12 34 56 00 00 00 12 34 56 0C 3D 73 32 00 00 03 84")),
            Hex("24"),
            HistoryFrame(Hex("FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF")),
            Hex("23 05 00 28"),
        };
        // The stream and the expected list grow from the same frames, so they cannot drift apart.
        // The session is 74 bytes long: 1 + 4 + 4 + 30 + 1 + 30 + 4.
        for (const Bytes& f : frames) {
            stream.insert(stream.end(), f.begin(), f.end());
            expected.push_back(HexText(f));
        }
    }

    // Splits the stream at the given positions, which must be in ascending order and within its
    // length. n cuts make n + 1 reads: {1, 3} gives byte 0, bytes 1 to 2 and bytes 3 to 73. A cut
    // at either end, or two equal cuts, makes an empty read, which must change nothing.
    Outcome Receive(const std::vector<std::size_t>& cuts) {
        Receiver receiver;
        Outcome all;
        std::size_t from = 0;
        for (std::size_t i = 0; i <= cuts.size(); ++i) {
            const std::size_t to = i < cuts.size() ? cuts[i] : stream.size();
            const Outcome part = receiver.Read(Bytes(stream.begin() + static_cast<std::ptrdiff_t>(from),
                                                     stream.begin() + static_cast<std::ptrdiff_t>(to)));
            all.insert(all.end(), part.begin(), part.end());
            from = to;
        }
        // The stream ends with a whole frame, so any byte still held was cut wrongly.
        EXPECT_EQ(receiver.assembler.HeldCount(), 0);
        return all;
    }

    Bytes stream;
    Outcome expected;
};

TEST_F(SplitTest, AnyOneCut) {
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        ASSERT_EQ(Receive({cut}), expected) << "cut at " << cut;
    }
}

TEST_F(SplitTest, AnyTwoCuts) {
    for (std::size_t first = 0; first <= stream.size(); ++first) {
        // The second cut starts at the first, which keeps the two in order and includes the empty
        // read between equal cuts. With 75 positions that makes 75 × 76 / 2 = 2,850 sessions.
        for (std::size_t second = first; second <= stream.size(); ++second) {
            ASSERT_EQ(Receive({first, second}), expected) << "cuts at " << first << ", " << second;
        }
    }
}

TEST_F(SplitTest, HistoryFrameInTens) {
    const Bytes frame = HistoryFrame(Hex("01 02 03"));
    Receiver receiver;
    // The frame has 30 bytes, so the first two reads of ten must yield nothing and the third the
    // whole frame.
    EXPECT_EQ(receiver.Read(Bytes(frame.begin(), frame.begin() + 10)), Outcome{});
    EXPECT_EQ(receiver.Read(Bytes(frame.begin() + 10, frame.begin() + 20)), Outcome{});
    EXPECT_EQ(receiver.Read(Bytes(frame.begin() + 20, frame.end())), Outcome{HexText(frame)});
}

TEST(AssemblerCapacity, AppendTakesOnlyWhatFits) {
    FrameAssembler assembler;
    // 24 is a complete frame by itself, so each take from this buffer frees exactly one byte.
    const Bytes dollars(FrameAssembler::kCapacity + 5, 0x24);
    EXPECT_EQ(assembler.Append(dollars.data(), 998), 998);
    EXPECT_EQ(assembler.Room(), 2);
    // With 998 bytes held and room for 2, an offer of 5 is cut short to 2. The return value is how
    // the caller learns that the rest was not taken.
    EXPECT_EQ(assembler.Append(dollars.data(), 5), 2);
    EXPECT_EQ(assembler.Room(), 0);
    EXPECT_EQ(assembler.Append(dollars.data(), 5), 0);
    EXPECT_EQ(assembler.Append(dollars.data(), -1), 0);
    EXPECT_EQ(assembler.HeldCount(), FrameAssembler::kCapacity);

    // Taking a frame makes room again at the back.
    BYTE frame[kReceiveBufferSize];
    int length = 0;
    ASSERT_EQ(assembler.TakeFrame(frame, length), FrameAssembler::Take::Complete);
    EXPECT_EQ(assembler.Room(), 1);
    const BYTE setup = 0xF0;
    EXPECT_EQ(assembler.Append(&setup, 1), 1);
    // Taking a frame moves the remaining 999 bytes to the front, so the new byte lands in the last
    // place of the buffer.
    EXPECT_EQ(assembler.Held()[FrameAssembler::kCapacity - 1], 0xF0);
}

TEST(AssemblerCapacity, FullBufferOfGarbageIsRejectedAndCleared) {
    FrameAssembler assembler;
    const Bytes garbage(FrameAssembler::kCapacity, 0x41);
    ASSERT_EQ(assembler.Append(garbage.data(), FrameAssembler::kCapacity), FrameAssembler::kCapacity);
    BYTE frame[kReceiveBufferSize];
    int length = 0;
    ASSERT_EQ(assembler.TakeFrame(frame, length), FrameAssembler::Take::Rejected);
    // The rejected bytes are still held in full here, and room returns only with Clear(), which
    // also sets the buffer to zero.
    EXPECT_EQ(assembler.HeldCount(), FrameAssembler::kCapacity);
    assembler.Clear();
    EXPECT_EQ(assembler.HeldCount(), 0);
    EXPECT_EQ(assembler.Room(), FrameAssembler::kCapacity);
    for (int i = 0; i < FrameAssembler::kCapacity; ++i) ASSERT_EQ(assembler.Held()[i], 0) << "at " << i;
}

TEST(AssemblerCapacity, NothingHeldIsIncomplete) {
    FrameAssembler assembler;
    BYTE frame[kReceiveBufferSize];
    // Any value would do here: it only has to come through a take that finds no frame.
    int length = 7;
    EXPECT_EQ(assembler.TakeFrame(frame, length), FrameAssembler::Take::Incomplete);
    EXPECT_EQ(length, 7);
}

}  // namespace
