#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "protocol/frame.h"
#include "simunit/frame_encoder.h"
#include "tests/support/case_name.h"

namespace {

using simunit::CardRecord;
using simunit::EncodeHistoryFrame;
using simunit::HistoryFrame;

struct FrameCase {
    const char* name;
    CardRecord record;
    BYTE filler;
    HistoryFrame bytes;  // worked out by hand from the record layout
};

class HistoryFrameBytes : public testing::TestWithParam<FrameCase> {};

TEST_P(HistoryFrameBytes, MatchTheRecordLayout) {
    const FrameCase& c = GetParam();
    EXPECT_EQ(EncodeHistoryFrame(c.record, c.filler), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Records, HistoryFrameBytes,
    testing::Values(
        // Bytes 0-28 add up to 0x300: the checksum keeps the low 8 bits only.
        FrameCase{"KnownFieldsAndWrappingChecksum",
                  CardRecord{2003, 1, 29, 14, 25, 36, 0x123, 0x456, 0x0AB, 0x00C, 900},
                  0x00,
                  {0x23, 0x06, 0x00, 0x00, 0x00, 0x12, 0x34, 0x56, 0x00, 0x00,
                   0x00, 0x0A, 0xB0, 0x0C, 0x0C, 0x3D, 0x73, 0x32, 0x00, 0x00,
                   0x03, 0x84, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        FrameCase{"LargestValuesAndFiller",
                  CardRecord{2063, 12, 31, 23, 59, 58, 0xFFF, 0xFFF, 0x999, 0x999, 65535},
                  0xFF,
                  {0x23, 0x06, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                   0xFF, 0x99, 0x99, 0x99, 0xFD, 0x9F, 0xBF, 0x7D, 0xFF, 0xFF,
                   0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xB8}},
        FrameCase{"SmallestValues",
                  CardRecord{2000, 1, 1, 0, 0, 0, 0x001, 0x000, 0x000, 0x001, 0},
                  0x00,
                  {0x23, 0x06, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00,
                   0x00, 0x00, 0x00, 0x01, 0x00, 0x21, 0x00, 0x00, 0x00, 0x00,
                   0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x5B}}),
    CaseName());

TEST(HistoryFrame, FillerStaysOutOfTheInterpretedBytes) {
    const CardRecord record{2026, 11, 3, 8, 15, 42, 0x123, 0x456, 0x321, 0x654, 1250};
    const HistoryFrame plain = EncodeHistoryFrame(record, 0x00);
    const HistoryFrame filled = EncodeHistoryFrame(record, 0xA5);
    for (std::size_t i = 0; i < plain.size() - 1; ++i) {
        const bool uninterpreted = (i >= 2 && i <= 4) || (i >= 8 && i <= 10) ||
                                   (i >= 18 && i <= 19) || (i >= 22 && i <= 28);
        if (uninterpreted) {
            EXPECT_EQ(filled[i], 0xA5) << "byte " << i;
        } else {
            EXPECT_EQ(filled[i], plain[i]) << "byte " << i;
        }
    }
    const unsigned sum = std::accumulate(filled.begin(), filled.end() - 1, 0u);
    EXPECT_EQ(filled.back(), static_cast<BYTE>(sum & 0xFFu));
}

struct ShortCase {
    BYTE type;
    BYTE data;
    std::vector<BYTE> bytes;
};

TEST(ShortFrame, CarriesTypeDataAndChecksum) {
    const ShortCase cases[] = {
        {frame::kTypeInitialize, 0x00, {0x23, 0x08, 0x00, 0x2B}},
        {frame::kTypeCardStatus, frame::kCardInserted, {0x23, 0x02, 0x03, 0x28}},
        {frame::kTypeCardStatus, frame::kCardNotInserted, {0x23, 0x02, 0x01, 0x26}},
        {frame::kTypeHistoryEnd, 0x00, {0x23, 0x05, 0x00, 0x28}},
        {frame::kTypeHistoryEnd, 0xFF, {0x23, 0x05, 0xFF, 0x27}},
    };
    for (const ShortCase& c : cases) {
        EXPECT_EQ(simunit::MakeShortFrame(c.type, c.data), c.bytes)
            << "type " << int{c.type} << " data " << int{c.data};
    }
}

}  // namespace
