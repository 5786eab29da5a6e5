// The history frame's fields written and read back: what the simulated
// unit writes is what the program reads, over the whole range of each
// field, and the bytes between the fields are left alone.
#include "protocol/history_fields.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "protocol/frame.h"
#include "tests/protocol/byte_text.h"
#include "tests/support/case_name.h"

namespace {

using Frame = std::array<std::uint8_t, frame::kHistoryLength>;

struct RoundTripCase {
    const char* name;
    HistoryFields fields;
    std::string bytes;  // bytes 5 to 21 as written, worked out by hand
};

const RoundTripCase kRoundTripCases[] = {
    {"Smallest", {2000, 0, 0, 0, 0, 0, 0x000, 0x000, 0x000, 0x000, 0},
     "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
    {"Largest", {2063, 15, 31, 31, 63, 62, 0xFFF, 0xFFF, 0xFFF, 0xFFF, 65535},
     "FF FF FF 00 00 00 FF FF FF FD FF FF FF 00 00 FF FF"},
    {"EveryFieldItsOwn", {2003, 1, 29, 14, 25, 36, 0x123, 0x456, 0x0AB, 0x00C, 900},
     "12 34 56 00 00 00 0A B0 0C 0C 3D 73 32 00 00 03 84"},
    {"RouteAndGateShareTheMiddleByte", {2026, 12, 31, 23, 59, 58, 0x00F, 0xF00, 0xF00, 0x00F, 32768},
     "00 FF 00 00 00 00 F0 00 0F 69 9F BF 7D 00 00 80 00"},
};

class HistoryFieldsRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(HistoryFieldsRoundTrip, ReadsBackWhatWasWritten) {
    const RoundTripCase& c = GetParam();
    Frame bytes{};
    WriteHistoryFields(c.fields, bytes.data());
    EXPECT_EQ(HexText(bytes.data() + 5, 17), c.bytes);
    EXPECT_EQ(ReadHistoryFields(bytes.data()), c.fields);
}

INSTANTIATE_TEST_SUITE_P(Fields, HistoryFieldsRoundTrip, testing::ValuesIn(kRoundTripCases), CaseName());

// The lead, the type, the checksum and the bytes the record does not use
// stay as they were.
TEST(HistoryFieldsWrite, LeavesTheOtherBytesAsTheyWere) {
    const HistoryFields fields{2026, 11, 3, 8, 15, 42, 0x123, 0x456, 0x321, 0x654, 1250};
    Frame zeros{};
    Frame filled;
    filled.fill(0xA5);
    WriteHistoryFields(fields, zeros.data());
    WriteHistoryFields(fields, filled.data());
    for (std::size_t i = 0; i < filled.size(); ++i) {
        const bool written = (i >= 5 && i <= 7) || (i >= 11 && i <= 17) || i == 20 || i == 21;
        EXPECT_EQ(filled[i], written ? zeros[i] : 0xA5) << "byte " << i;
    }
    EXPECT_EQ(ReadHistoryFields(filled.data()), fields);
}

// A frame from the line, any bits set, reads as fields that write the
// same bytes again, but for the date word's unused bit.
TEST(HistoryFieldsWrite, FieldsReadFromAnyFrameWriteItAgain) {
    Frame line = {};
    for (std::size_t i = 0; i < line.size(); ++i) line[i] = static_cast<std::uint8_t>(0x5B * (i + 1) + 0x11);
    line[14] |= 0x02;
    Frame again = line;
    WriteHistoryFields(ReadHistoryFields(line.data()), again.data());
    line[14] &= static_cast<std::uint8_t>(~0x02u);
    EXPECT_EQ(HexText(again.data(), frame::kHistoryLength), HexText(line.data(), frame::kHistoryLength));
}

}  // namespace
