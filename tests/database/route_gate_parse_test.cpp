/*
 * Checks the steps that turn one line of the database into an entry, each on its own and then
 * together. Trailing white space is trimmed, the line is cut into four fields, and the numbers are
 * read from the last two. ParseDatabaseLine returns what kind of line it was and fills in the
 * entry. The cases are tables of input and expected result, mostly at the edges: double-byte
 * characters, overflow, missing fields and zero bytes.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <string_view>

#include "database/route_gate_parse.h"

namespace {

struct TrimCase {
    std::string text;
    std::string kept;
};

// Bytes have to be paired from the front: in 81 81 81 40 the pairs are 81 81 and 81 40, so the
// last byte belongs to a character.
TEST(TrimTrailingWhiteSpace, RemovesOnlySingleByteWhiteSpace) {
    const TrimCase cases[] = {
        {"", ""},
        {"abc", "abc"},
        {"abc \t\n\v\f\r", "abc"},
        {" \t\r\n", ""},
        {"  lead stays  ", "  lead stays"},
        {"a b\n", "a b"},
        // The full-width space is a character, not white space.
        {"\x93\x8c\x8b\x9e\x81\x40", "\x93\x8c\x8b\x9e\x81\x40"},
        {"\x81\x40 \r\n", "\x81\x40"},
        // Trail bytes that are lead bytes too do not shift the pairing.
        {"\x81\x81\x81\x40  ", "\x81\x81\x81\x40"},
        {"\xe0\x9f\x83\x41\n", "\xe0\x9f\x83\x41"},
        // A lead byte without a trail byte stands alone; the white space
        // after it goes.
        {"a\x81 \r\n", "a\x81"},
        {"a\x81", "a\x81"},
        // Half-width katakana are single bytes.
        {"\xb6\xdd \n", "\xb6\xdd"},
    };
    for (const TrimCase& c : cases) {
        // PrintToString escapes control and non-ASCII bytes, which keeps the failing case
        // readable.
        EXPECT_EQ(TrimTrailingWhiteSpace(c.text), c.kept) << testing::PrintToString(c.text);
    }
}

// Leading white space and one sign are taken, then digits up to the first other character. A sign
// must touch its digits, so "- 3" gives 0, and a number out of range stops at the nearest limit of
// int: 2147483648 gives INT_MAX.
TEST(ReadDecimalNumber, FollowsTheRuntimeRule) {
    const struct {
        std::string_view text;
        int value;
    } cases[] = {
        {"12", 12},        {"  12", 12},          {"\t\r\n\v\f12", 12}, {"12abc", 12}, {"-3", -3},
        {"+7", 7},         {"abc", 0},            {"", 0},              {"-", 0},      {"- 3", 0},
        {"0012", 12},      {"1a3", 1},            {"0ab", 0},           {"12 34", 12}, {"\x81\x40" "12", 0},
        {"2147483647", INT_MAX}, {"2147483648", INT_MAX}, {"99999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN}, {"-99999999999999999999", INT_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadDecimalNumber(c.text), c.value) << c.text;
}

// Stricter than ReadDecimalNumber, which would take "1a3" as 1 and an empty text as 0; here both
// are refused, as are signs and blanks.
TEST(IsDecimalCode, AcceptsDigitsOnly) {
    for (const char* text : {"0", "123", "000", "999"}) EXPECT_TRUE(IsDecimalCode(text)) << text;
    for (const char* text : {"", "1a3", "0ab", "abc", " 12", "12 ", "-12", "+1"}) {
        EXPECT_FALSE(IsDecimalCode(text)) << text;
    }
}

// A line that runs out of commas repeats its last field, so "a,b" gives a, b, b, b. A trailing
// comma does start a field, so "a,b,1," ends with an empty one. Quotes have no special meaning.
TEST(CutDatabaseFields, FourFieldsWithTheLastRepeated) {
    const struct {
        std::string_view line;
        std::string_view fields[4];
    } cases[] = {
        {"a,b,1,2", {"a", "b", "1", "2"}},
        {"a,b,1,2,x,y", {"a", "b", "1", "2"}},
        {"a,b,1,", {"a", "b", "1", ""}},
        {"a,b,12", {"a", "b", "12", "12"}},
        {"a,b", {"a", "b", "b", "b"}},
        {"a", {"a", "a", "a", "a"}},
        {",,,", {"", "", "", ""}},
        {",,", {"", "", "", ""}},
        {"\"a,b\",1,2", {"\"a", "b\"", "1", "2"}},
    };
    for (const auto& c : cases) {
        const DatabaseFields fields = CutDatabaseFields(c.line);
        EXPECT_EQ(fields.routeName, c.fields[0]) << c.line;
        EXPECT_EQ(fields.gateName, c.fields[1]) << c.line;
        EXPECT_EQ(fields.routeNumber, c.fields[2]) << c.line;
        EXPECT_EQ(fields.gateNumber, c.fields[3]) << c.line;
    }
}

// A line blank after trimming is Empty. Otherwise, a number that reads as 0 makes it Reported when
// both names are empty and Dropped when either is there. Negative numbers are accepted.
TEST(ParseDatabaseLine, KindOfEachLine) {
    const struct {
        // A std::string rather than a C string, so that a case can carry a zero byte in its
        // middle.
        std::string line;
        DatabaseLineKind kind;
    } cases[] = {
        {"\n", DatabaseLineKind::Empty},
        {"  \t\r\n", DatabaseLineKind::Empty},
        {"a,b,1,2\n", DatabaseLineKind::Accepted},
        {",,12,34\n", DatabaseLineKind::Accepted},
        {"a,b,-1,-2", DatabaseLineKind::Accepted},
        {"a,b,0,12\n", DatabaseLineKind::Dropped},
        {"a,,12,0\n", DatabaseLineKind::Dropped},
        {",b,x,y\n", DatabaseLineKind::Dropped},
        {",,,\n", DatabaseLineKind::Reported},
        {",,0,5\n", DatabaseLineKind::Reported},
        {",,7\n", DatabaseLineKind::Accepted},  // the last field repeats: 7 and 7
        {"12\n", DatabaseLineKind::Accepted},   // so does a lone number, as its own names
        // A zero byte ends the line as it ends a C string.
        {std::string(",,1,2\0junk", 10), DatabaseLineKind::Accepted},
        {std::string("\0a,b,1,2", 8), DatabaseLineKind::Empty},
    };
    for (const auto& c : cases) {
        RouteGateEntry entry;
        EXPECT_EQ(ParseDatabaseLine(c.line, entry), c.kind) << testing::PrintToString(c.line);
    }
}

TEST(ParseDatabaseLine, FillsTheEntryFromTheTrimmedLine) {
    RouteGateEntry entry;
    // Trimming touches only the end of the line, so the blanks around the names stay. The numbers
    // lose theirs because reading skips leading white space and stops after the digits: " 12x "
    // gives 12.
    ASSERT_EQ(ParseDatabaseLine(" name , gate\t, 12x ,\t-34 \r\n", entry), DatabaseLineKind::Accepted);
    EXPECT_EQ(entry.routeName, " name ");
    EXPECT_EQ(entry.gateName, " gate\t");
    EXPECT_EQ(entry.routeNumber, 12);
    EXPECT_EQ(entry.gateNumber, -34);
}

}  // namespace
