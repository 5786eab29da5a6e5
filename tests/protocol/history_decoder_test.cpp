#include "protocol/history_decoder.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/protocol/byte_text.h"
#include "tests/support/case_name.h"

namespace {

// Bytes 2 to 28 of a history frame, all zero but for the given run.
Bytes FrameWith(int offset, const Bytes& bytes) {
    // The offset counts from the start of the frame, while the record starts at byte 2, so offset
    // 14 lands in record[12]. The run must lie within bytes 2 to 28; HistoryFrame() adds the lead,
    // the type and the checksum.
    Bytes record(27, 0);
    for (std::size_t i = 0; i < bytes.size(); ++i) record[static_cast<std::size_t>(offset - 2) + i] = bytes[i];
    return HistoryFrame(record);
}

// The field is a pointer to a member, so one test body can read whichever field a case names.
struct FieldCase {
    const char* name;
    int offset;
    std::string bytes;
    CString HistoryRecord::*field;
    const char* expected;
};

// Date 0C 3D is 000011 0 0001 11101 in bits: year 3, one ignored bit, month 1, day 29. Time 73 32
// is 01110 011001 10010: 14 hours, 25 minutes and 18 two-second steps, thus 36. Route and gate
// take three hexadecimal digits each, and the fee is an unsigned number with the high byte first:
// 03 84 is 900. Values outside the calendar or clock are printed as they are, such as month 15 or
// second 62.
const FieldCase kFieldCases[] = {
    {"Date", 14, "0C 3D", &HistoryRecord::date, "20030129"},
    {"DateBit9Ignored", 14, "0E 3D", &HistoryRecord::date, "20030129"},
    {"DateAllZero", 14, "00 00", &HistoryRecord::date, "20000000"},
    {"DateAllOnes", 14, "FF FF", &HistoryRecord::date, "20631531"},
    {"DateYearOnly", 14, "FC 00", &HistoryRecord::date, "20630000"},
    {"Time", 16, "73 32", &HistoryRecord::time, "142536"},
    {"TimeAllZero", 16, "00 00", &HistoryRecord::time, "000000"},
    {"TimeAllOnes", 16, "FF FF", &HistoryRecord::time, "316362"},
    {"TimeSecondsOnly", 16, "00 1F", &HistoryRecord::time, "000062"},
    {"EntryRoute", 5, "12 34 56", &HistoryRecord::entryRouteNumber, "123"},
    {"EntryGate", 5, "12 34 56", &HistoryRecord::entryGateNumber, "456"},
    {"EntryRouteLetters", 5, "0A B0 0C", &HistoryRecord::entryRouteNumber, "0ab"},
    {"EntryGateLetters", 5, "0A B0 0C", &HistoryRecord::entryGateNumber, "00c"},
    {"ExitRoute", 11, "12 34 56", &HistoryRecord::exitRouteNumber, "123"},
    {"ExitGate", 11, "12 34 56", &HistoryRecord::exitGateNumber, "456"},
    {"ExitRouteAllOnes", 11, "FF FF FF", &HistoryRecord::exitRouteNumber, "fff"},
    {"ExitGateAllOnes", 11, "FF FF FF", &HistoryRecord::exitGateNumber, "fff"},
    {"ExitGateHighNibble", 11, "00 0F 00", &HistoryRecord::exitGateNumber, "f00"},
    {"Fee", 20, "03 84", &HistoryRecord::fee, "900"},
    {"FeeZero", 20, "00 00", &HistoryRecord::fee, "0"},
    {"FeeTopBitNoSign", 20, "80 00", &HistoryRecord::fee, "32768"},
    {"FeeAllOnes", 20, "FF FF", &HistoryRecord::fee, "65535"},
};

class DecodeFieldTest : public testing::TestWithParam<FieldCase> {};

TEST_P(DecodeFieldTest, PrintsTheField) {
    const FieldCase& c = GetParam();
    const HistoryRecord record = DecodeHistoryFrame(FrameWith(c.offset, Hex(c.bytes)).data());
    EXPECT_STREQ(static_cast<LPCSTR>(record.*c.field), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Fields, DecodeFieldTest, testing::ValuesIn(kFieldCases), CaseName());

// The brackets keep empty fields visible and the borders between fields fixed, so text that
// slipped into a neighbouring field would not compare equal.
std::string AllFields(const HistoryRecord& r) {
    std::string all;
    for (const CString* field : {&r.date, &r.time, &r.entryRouteNumber, &r.entryRouteName, &r.entryGateNumber,
                                 &r.entryGateName, &r.exitRouteNumber, &r.exitRouteName, &r.exitGateNumber,
                                 &r.exitGateName, &r.fee}) {
        all += std::string("[") + static_cast<LPCSTR>(*field) + "]";
    }
    return all;
}

TEST(DecodeHistoryFrame, WholeRecordWithNamesEmpty) {
    const Bytes frame = HistoryFrame(Hex("00 00 00 12 34 56 00 00 00 21 07 89 0C 3D 73 32 00 00 03 84"));
    // The exit bytes 21 07 89 split into route 210 and gate 789. The four name fields stay empty,
    // since decoding yields only numbers.
    EXPECT_EQ(AllFields(DecodeHistoryFrame(frame.data())), "[20030129][142536][123][][456][][210][][789][][900]");
}

// The bytes between the fields carry nothing the record shows, so a frame
// differing only there is the same record to the history table.
TEST(DecodeHistoryFrame, UninterpretedBytesChangeNothing) {
    const Bytes plain = HistoryFrame(Hex("00 00 00 12 34 56 00 00 00 21 07 89 0C 3D 73 32 00 00 03 84"));
    Bytes noisy = plain;
    // These are the bytes after the first two that belong to no field: the fields take up 5 to 7,
    // 11 to 17, 20 and 21. Byte 29 is the checksum, so decoding must not depend on it either.
    for (const int offset : {2, 3, 4, 8, 9, 10, 18, 19, 22, 23, 24, 25, 26, 27, 28, 29}) {
        noisy[static_cast<std::size_t>(offset)] = 0xFF;
    }
    EXPECT_EQ(AllFields(DecodeHistoryFrame(noisy.data())), AllFields(DecodeHistoryFrame(plain.data())));
}

}  // namespace
