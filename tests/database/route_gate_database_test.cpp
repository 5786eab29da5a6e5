/*
 * Runs database bytes through the parser without a window and checks the entries, the reported
 * line numbers and the lookups. Load feeds the bytes to the text-mode reader and collects both
 * results, and Lookup turns a search into one "route|gate" text for comparing. The fixture test
 * also loads the same bytes into RouteGateNames, which must give the same names. The last two
 * tests build their input in code, to reach very long lines and very large tables.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "database/route_gate_loader.h"
#include "database/route_gate_lookup.h"
#include "database/route_gate_names.h"
#include "tests/database/database_cases.h"

namespace {

struct Loaded {
    std::vector<RouteGateEntry> entries;
    std::vector<int> reported;
};

Loaded Load(const std::string& bytes) {
    Loaded loaded;
    TextModeReader reader = TextModeReader::FromBytes(bytes);
    ReadRouteGateEntries(reader, loaded.entries, [&](int line) { loaded.reported.push_back(line); });
    return loaded;
}

// A miss gives the placeholder for both names, so found and missing pairs compare as plain text.
std::string Lookup(const std::vector<RouteGateEntry>& entries, const char* route, const char* gate) {
    const RouteGateEntry* entry = FindRouteGate(entries, route, gate);
    if (entry == nullptr) return std::string(kNoRouteGateName) + "|" + kNoRouteGateName;
    return std::string(entry->routeName.GetString()) + "|" + entry->gateName.GetString();
}

std::string FixtureTestName(const testing::TestParamInfo<DatabaseCase>& param) {
    const std::string name = param.param.fixture;
    return name.substr(0, name.find('.'));
}

class DatabaseFixtureTest : public testing::TestWithParam<DatabaseCase> {};

TEST_P(DatabaseFixtureTest, EntriesReportsAndLookups) {
    const DatabaseCase& c = GetParam();
    const std::string bytes = ReadFixture(c.fixture);
    // ReadFixture gives an empty text for a file it cannot open, and this stops the test there
    // with the path.
    ASSERT_FALSE(bytes.empty()) << FixturePath(c.fixture);

    const Loaded loaded = Load(bytes);
    EXPECT_EQ(loaded.reported, c.reportedLines);
    ASSERT_EQ(loaded.entries.size(), c.entries.size());
    for (std::size_t i = 0; i < c.entries.size(); ++i) {
        EXPECT_EQ(loaded.entries[i].routeNumber, c.entries[i].routeNumber) << i;
        EXPECT_EQ(loaded.entries[i].gateNumber, c.entries[i].gateNumber) << i;
        EXPECT_EQ(loaded.entries[i].routeName, c.entries[i].routeName) << i;
        EXPECT_EQ(loaded.entries[i].gateName, c.entries[i].gateName) << i;
    }
    // The reader's table of names gives what the window's lookup gives.
    RouteGateNames names;
    // fmemopen takes a writable buffer and reads from it in place. The copy is declared before the
    // file so that it outlives it.
    std::string copy = bytes;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(fmemopen(copy.data(), copy.size(), "rb"), &std::fclose);
    ASSERT_TRUE(file);
    // Reports are ignored here because the reported lines were compared above.
    ASSERT_TRUE(names.Load(file.get(), [](int) {}));
    for (const ExpectedLookup& lookup : c.lookups) {
        const std::string expected = std::string(lookup.routeName) + "|" + lookup.gateName;
        EXPECT_EQ(Lookup(loaded.entries, lookup.routeCode, lookup.gateCode), expected)
            << lookup.routeCode << " " << lookup.gateCode;
        const RouteGateNamePair named = names.Lookup(lookup.routeCode, lookup.gateCode);
        EXPECT_EQ(named.route + "|" + named.gate, expected) << lookup.routeCode << " " << lookup.gateCode;
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DatabaseFixtureTest, testing::ValuesIn(DatabaseCases()), FixtureTestName);

// Each 1022-byte piece of a long line is a line of its own: it is parsed and
// counted, and a line feed left over is an empty line that counts too.
TEST(RouteGateDatabase, LongLineComesInPieces) {
    std::string bytes = "a,b,1,1\r\n";                       // line 1
    bytes += std::string(1022, ',') + "\r\n";                // line 2, and its line feed as line 3
    bytes += ",,,\r\n";                                      // line 4
    // "x,y,2,3" is 7 bytes and 1015 blanks fill it up to 1022, so the next piece starts exactly at
    // "z,w,4,5" and is read as a line of its own.
    bytes += "x,y,2,3" + std::string(1015, ' ') + "z,w,4,5\r\n";  // lines 5 and 6
    bytes += ",,,\r\n";                                      // line 7
    const Loaded loaded = Load(bytes);
    // The 7 shows that pieces and the left-over line feed are all counted: the input has only five
    // line ends, but its last line is number 7.
    EXPECT_EQ(loaded.reported, (std::vector<int>{2, 4, 7}));
    ASSERT_EQ(loaded.entries.size(), 3u);
    EXPECT_EQ(Lookup(loaded.entries, "002", "003"), "x|y");
    EXPECT_EQ(Lookup(loaded.entries, "004", "005"), "z|w");
}

// The table grows: lines past the 2000th are kept, and a miss after all of
// them still gives no name.
TEST(RouteGateDatabase, MoreThanTwoThousandEntries) {
    std::string bytes;
    for (int i = 1; i <= 2500; ++i) {
        const std::string n = std::to_string(i);
        // Row i has route i and gate 1: the first is "r1,g1,1,1".
        bytes += "r" + n + ",g" + n + "," + n + ",1\r\n";
    }
    const Loaded loaded = Load(bytes);
    ASSERT_EQ(loaded.entries.size(), 2500u);
    EXPECT_TRUE(loaded.reported.empty());
    EXPECT_EQ(Lookup(loaded.entries, "001", "001"), "r1|g1");
    // Codes are not limited to three digits; 2000 and 2001 lie on either side of the 2000th entry.
    EXPECT_EQ(Lookup(loaded.entries, "2000", "001"), "r2000|g2000");
    EXPECT_EQ(Lookup(loaded.entries, "2001", "001"), "r2001|g2001");
    EXPECT_EQ(Lookup(loaded.entries, "2500", "001"), "r2500|g2500");
    // Route 999 exists, but only with gate 1, so this also shows that both numbers must match.
    EXPECT_EQ(Lookup(loaded.entries, "999", "002"), "NONE|NONE");
}

}  // namespace
