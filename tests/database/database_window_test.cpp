/*
 * Starts the program's window on a database file and compares its table, its lookups and the error
 * boxes shown at start-up with the shared fixture cases. Each test builds a session from the
 * file's bytes, or from nothing for a missing file, and works on the dialog inside Run. The boxes
 * are checked after Run. Two further tests call the loader again by hand, to see when it keeps the
 * old table and when it replaces it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/database/database_cases.h"
#include "tests/support/window_session.h"

namespace {

std::string LineMessage(int line) { return "ＥＴＣデータベース異常検知[line:" + std::to_string(line) + "]"; }

class DatabaseWindowTest : public testing::TestWithParam<DatabaseCase> {};

TEST_P(DatabaseWindowTest, StartUpLoadsTheFile) {
    const DatabaseCase& c = GetParam();
    WindowSession session(ReadFixture(c.fixture));
    ASSERT_TRUE(session.ok());
    session.Run([&](CTollvueDialog& dialog) {
        // A failed ASSERT leaves only this lambda, so the box checks after Run are still made.
        ASSERT_EQ(dialog.routeGateEntries.size(), c.entries.size());
        for (std::size_t i = 0; i < c.entries.size(); ++i) {
            EXPECT_EQ(dialog.routeGateEntries[i].routeNumber, c.entries[i].routeNumber) << i;
            EXPECT_EQ(dialog.routeGateEntries[i].gateNumber, c.entries[i].gateNumber) << i;
            EXPECT_EQ(dialog.routeGateEntries[i].routeName, c.entries[i].routeName) << i;
            EXPECT_EQ(dialog.routeGateEntries[i].gateName, c.entries[i].gateName) << i;
        }
        for (const ExpectedLookup& lookup : c.lookups) {
            // The old text shows that the lookup writes both names even when the result is empty,
            // as with empty_names.csv.
            CString routeName = "stale";
            CString gateName = "stale";
            dialog.LookupRouteGate(lookup.routeCode, lookup.gateCode, routeName, gateName);
            EXPECT_EQ(routeName, lookup.routeName) << lookup.routeCode << " " << lookup.gateCode;
            EXPECT_EQ(gateName, lookup.gateName) << lookup.routeCode << " " << lookup.gateCode;
        }
    });
    // One error box per reported line, in order, and then the port's box.
    ASSERT_EQ(session.startupBoxes.size(), c.reportedLines.size() + 1);
    for (std::size_t i = 0; i < c.reportedLines.size(); ++i) {
        EXPECT_EQ(session.startupBoxes[i].text, LineMessage(c.reportedLines[i]));
        EXPECT_EQ(session.startupBoxes[i].icon, MB_ICONERROR);
        EXPECT_EQ(session.startupBoxes[i].buttons, std::vector<int>{IDOK});
    }
}

// Test names may hold only letters, digits and underscores, so the extension is cut:
// "blank_lines.csv" becomes "blank_lines".
std::string FixtureTestName(const testing::TestParamInfo<DatabaseCase>& param) {
    const std::string name = param.param.fixture;
    return name.substr(0, name.find('.'));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DatabaseWindowTest, testing::ValuesIn(DatabaseCases()), FixtureTestName);

TEST(DatabaseWindow, FileThatDoesNotOpenLeavesTheTable) {
    WindowSession session(std::nullopt);
    ASSERT_TRUE(session.ok());
    session.Run([&](CTollvueDialog& dialog) {
        RouteGateEntry kept;
        kept.routeNumber = 9;
        kept.gateNumber = 9;
        kept.routeName = "kept";
        dialog.routeGateEntries = {kept};
        // A load that fails returns 0 and leaves the entry set above in place.
        EXPECT_EQ(dialog.LoadRouteGateDatabase(), 0);

        // A folder of that name is no database either.
        ASSERT_EQ(mkdir("etcdatabase.csv", 0755), 0);
        // On Linux a folder can be opened for reading and fails only when it is read, so this
        // takes another path than the missing file.
        EXPECT_EQ(dialog.LoadRouteGateDatabase(), 0);
        ASSERT_EQ(dialog.routeGateEntries.size(), 1u);
        EXPECT_EQ(dialog.routeGateEntries[0].routeName, "kept");
    });
    // Start-up reported the missing file and opened no port.
    ASSERT_EQ(session.startupBoxes.size(), 1u);
    const std::string& text = session.startupBoxes[0].text;
    // Only the start of the message is compared; what follows it is left open.
    EXPECT_EQ(text.rfind("ＥＴＣ路線、料金所データベースファイルのオープンに失敗しました", 0), 0u);
}

TEST(DatabaseWindow, LoadingReplacesTheTable) {
    WindowSession session(std::string("a,b,1,2\r\nc,d,3,4\r\n"));
    ASSERT_TRUE(session.ok());
    session.Run([&](CTollvueDialog& dialog) {
        ASSERT_EQ(dialog.routeGateEntries.size(), 2u);
        // The temporary stream closes at the end of this statement, so the new bytes are on disk
        // before the load.
        std::ofstream("etcdatabase.csv", std::ios::binary | std::ios::trunc) << "e,f,5,6\r\n";
        EXPECT_EQ(dialog.LoadRouteGateDatabase(), 1);
        ASSERT_EQ(dialog.routeGateEntries.size(), 1u);
        CString route;
        CString gate;
        // Route 1, gate 2 was in the first file only, so finding it would mean that old entries
        // survived.
        dialog.LookupRouteGate("001", "002", route, gate);
        EXPECT_EQ(route, "NONE");
        dialog.LookupRouteGate("005", "006", route, gate);
        EXPECT_EQ(route, "e");
        EXPECT_EQ(gate, "f");
    });
}

}  // namespace
