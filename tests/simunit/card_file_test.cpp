#include <gtest/gtest.h>

#include <string>

#include "simunit/card.h"
#include "tests/support/case_name.h"

namespace {

using simunit::Card;
using simunit::CardRecord;
using simunit::ParseCard;

CardRecord Record(int year, int month, int day, int hour, int minute, int second,
                  unsigned entryRoute, unsigned entryGate, unsigned exitRoute, unsigned exitGate,
                  unsigned fee) {
    return CardRecord{year,     month,     day,      hour,     minute, second,
                      entryRoute, entryGate, exitRoute, exitGate, fee};
}

struct GoodCase {
    const char* name;
    const char* text;
    bool inserted;
    std::vector<CardRecord> records;
};

class CardFileGood : public testing::TestWithParam<GoodCase> {};

TEST_P(CardFileGood, Parses) {
    const GoodCase& c = GetParam();
    const auto result = ParseCard(c.text, "card.txt");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.card.inserted, c.inserted);
    EXPECT_EQ(result.card.records, c.records);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CardFileGood,
    testing::Values(
        GoodCase{"OneRecord", "2026-11-03 08:15:42  123 456  321 654  1250\n", true,
                 {Record(2026, 11, 3, 8, 15, 42, 0x123, 0x456, 0x321, 0x654, 1250)}},
        GoodCase{"CommentsBlankLinesAndSpacing",
                 "# a card\n\n   \t\n  2026-01-31 00:00:00 001 002 003 004 0   # trailing\n"
                 "2026-02-01\t23:59:58\t999\t999\t100\t100\t65535",
                 true,
                 {Record(2026, 1, 31, 0, 0, 0, 0x001, 0x002, 0x003, 0x004, 0),
                  Record(2026, 2, 1, 23, 59, 58, 0x999, 0x999, 0x100, 0x100, 65535)}},
        GoodCase{"CrLfLineEnds", "2026-11-03 08:15:42 123 456 321 654 1250\r\n# x\r\n", true,
                 {Record(2026, 11, 3, 8, 15, 42, 0x123, 0x456, 0x321, 0x654, 1250)}},
        GoodCase{"OddCodesAsHexDigits", "2024-02-29 12:00:00 0ab 00c 1A3 fff 900\n", true,
                 {Record(2024, 2, 29, 12, 0, 0, 0x0AB, 0x00C, 0x1A3, 0xFFF, 900)}},
        GoodCase{"YearRangeOfTheDateWord",
                 "2000-01-01 00:00:00 111 111 111 111 1\n2063-12-31 23:59:58 111 111 111 111 1\n",
                 true,
                 {Record(2000, 1, 1, 0, 0, 0, 0x111, 0x111, 0x111, 0x111, 1),
                  Record(2063, 12, 31, 23, 59, 58, 0x111, 0x111, 0x111, 0x111, 1)}},
        GoodCase{"EmptyCard", "# inserted, but nothing on it\n", true, {}},
        GoodCase{"NoCard", "# the slot is empty\ncard: none\n", false, {}}),
    CaseName());

struct BadCase {
    const char* name;
    const char* text;
    const char* where;  // "card.txt:<line>:"
    const char* why;    // part of the message
};

class CardFileBad : public testing::TestWithParam<BadCase> {};

TEST_P(CardFileBad, IsRejectedWithItsLineNumber) {
    const BadCase& c = GetParam();
    const auto result = ParseCard(c.text, "card.txt");
    ASSERT_FALSE(result.ok);
    EXPECT_EQ(result.error.rfind(c.where, 0), 0u) << result.error;
    EXPECT_NE(result.error.find(c.why), std::string::npos) << result.error;
    EXPECT_TRUE(result.card.records.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CardFileBad,
    testing::Values(
        BadCase{"OddSeconds", "# c\n\n2026-11-03 08:15:43 123 456 321 654 1250\n", "card.txt:3:",
                "odd seconds"},
        BadCase{"NoSuchDay", "2026-02-29 08:15:42 123 456 321 654 1250\n", "card.txt:1:",
                "bad date"},
        BadCase{"MonthThirteen", "2026-13-01 08:15:42 123 456 321 654 1250\n", "card.txt:1:",
                "bad date"},
        BadCase{"YearBeforeTheDateWord", "1999-12-31 08:15:42 123 456 321 654 1250\n",
                "card.txt:1:", "2000 to 2063"},
        BadCase{"YearAfterTheDateWord", "2064-01-01 08:15:42 123 456 321 654 1250\n",
                "card.txt:1:", "2000 to 2063"},
        BadCase{"DateWithSlashes", "2026/11/03 08:15:42 123 456 321 654 1250\n", "card.txt:1:",
                "bad date"},
        BadCase{"HourTwentyFour", "2026-11-03 24:00:00 123 456 321 654 1250\n", "card.txt:1:",
                "bad time"},
        BadCase{"TwoDigitCode", "2026-11-03 08:15:42 12 456 321 654 1250\n", "card.txt:1:",
                "bad entry route"},
        BadCase{"FourDigitCode", "2026-11-03 08:15:42 123 4567 321 654 1250\n", "card.txt:1:",
                "bad entry gate"},
        BadCase{"NotAHexDigit", "2026-11-03 08:15:42 123 456 3g1 654 1250\n", "card.txt:1:",
                "bad exit route"},
        BadCase{"FeeTooLarge", "2026-11-03 08:15:42 123 456 321 654 65536\n", "card.txt:1:",
                "bad fee"},
        BadCase{"NegativeFee", "2026-11-03 08:15:42 123 456 321 654 -5\n", "card.txt:1:",
                "bad fee"},
        BadCase{"MissingField", "2026-11-03 08:15:42 123 456 321 654\n", "card.txt:1:",
                "found 6"},
        BadCase{"ExtraField", "2026-11-03 08:15:42 123 456 321 654 1250 7\n", "card.txt:1:",
                "found 8"},
        BadCase{"UnknownCardLine", "card: maybe\n", "card.txt:1:", "card: none"},
        BadCase{"RecordsOnAMissingCard", "card: none\n\n2026-11-03 08:15:42 123 456 321 654 1250\n",
                "card.txt:3:", "card: none"},
        BadCase{"ErrorAfterGoodLines",
                "2026-11-03 08:15:42 123 456 321 654 1250\n"
                "2026-11-03 08:15:42 123 456 321 654 1250\n"
                "2026-11-03 08:15:42 123 456 321 654 x\n",
                "card.txt:3:", "bad fee"}),
    CaseName());

TEST(CardFile, MissingFileIsAnError) {
    const auto result = simunit::LoadCardFile("/nonexistent/card.txt");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("/nonexistent/card.txt"), std::string::npos);
}

TEST(CardFile, FormattedRecordReadsBackTheSame) {
    const CardRecord record = Record(2026, 2, 8, 7, 5, 4, 0x0AB, 0x00C, 0x321, 0x654, 7);
    const auto result = ParseCard(simunit::FormatCardRecord(record), "x");
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_EQ(result.card.records.size(), 1u);
    EXPECT_EQ(result.card.records[0], record);
}

}  // namespace
