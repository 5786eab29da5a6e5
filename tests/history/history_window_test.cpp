/*
 * Runs the dialog inside a window session and checks what a user would see after records arrive
 * and buttons are pressed. Each test passes Run a lambda that feeds records with AddHistoryRecord,
 * presses buttons through Command, and compares the list rows, the status line and the stored
 * records. Rows are numbered in order of arrival, so the order of the calls decides the expected
 * numbers. Message boxes take their answers from session.answers and collect in session.boxes,
 * which the tests examine once Run has returned.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/history/history_records.h"
#include "tests/support/afx_testing.h"
#include "tests/support/window_session.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Columns are route name, gate name, route number, gate number. The last row says 1,2 while kUTurn
// carries 001 and 002 and must still be named from it, so leading zeros do not count in the
// lookup.
const char kDatabase[] = "東名高速,東京,123,456\r\n名神高速,小牧,321,654\r\n首都高速,箱崎,1,2\r\n";

const HistoryRecord kTrip = Decoded("20030129", "142536", "123", "456", "321", "654", "900");
// Entry 777/888 is in no row of kDatabase, so it shows NONE in the name view, while exit 123/456
// is found.
const HistoryRecord kUnknownEntry = Decoded("20030130", "080000", "777", "888", "123", "456", "1200");
const HistoryRecord kUTurn = Decoded("20030201", "101010", "001", "002", "001", "002", "150");

// What kTrip becomes in the name view: 20030129 turns into 2003年01月29日, 123/456 into 東名高速 and 東京,
// and the fee gains its unit.
const std::vector<std::string> kTripRow = {"001", "2003年01月29日", "14時25分36秒", "東名高速", "東京",
                                           "名神高速", "小牧", "900円"};

// The three history buttons change together: off while the list is empty, on from the first
// record.
const std::vector<bool> kEnabled = {true, true, true};
const std::vector<bool> kDisabled = {false, false, false};

// Takes the record by value, so the shared constant stays as it is. A new time alone is enough to
// make a different record for the duplicate rule.
HistoryRecord At(HistoryRecord record, const char* time) {
    record.time = time;
    return record;
}

class HistoryWindowTest : public testing::Test {
protected:
    // A failed assertion here makes googletest skip the test body, so no test runs on a broken
    // session; TearDown is still called.
    void SetUp() override { ASSERT_TRUE(session.ok()); }
    void TearDown() override { ExpectOnlyThePortBox(session); }
    WindowSession session{std::string(kDatabase)};
};

TEST_F(HistoryWindowTest, NewThenExistingRecord) {
    session.Run([](CTollvueDialog& dialog) {
        EXPECT_EQ(HistoryButtonsEnabled(dialog), kDisabled);

        dialog.AddHistoryRecord(kTrip);
        EXPECT_EQ(ControlText(dialog, IDC_STATUS), "新規の履歴データ受信");
        EXPECT_EQ(ListRows(dialog), Rows{kTripRow});
        EXPECT_EQ(HistoryButtonsEnabled(dialog), kEnabled);
        EXPECT_EQ(dialog.historyRecords[0].entryRouteName, "東名高速");
        EXPECT_EQ(dialog.historyRecords[0].exitGateName, "小牧");

        // The fee is not compared: the same trip with another fee is known.
        HistoryRecord dearer = kTrip;
        dearer.fee = "1500";
        for (const HistoryRecord& again : {kTrip, dearer}) {
            // Emptied before each call, or the second round would pass on the text left by the
            // first.
            dialog.SetDlgItemText(IDC_STATUS, "");
            dialog.AddHistoryRecord(again);
            EXPECT_EQ(ControlText(dialog, IDC_STATUS), "既存の履歴データ受信");
        }
        EXPECT_EQ(ListRows(dialog), Rows{kTripRow});
        EXPECT_EQ(dialog.historyCount, 1);
        // The first record wins: 900 stays, and the 1500 of the later frame is dropped.
        EXPECT_EQ(dialog.historyRecords[0].fee, "900");
    });
    EXPECT_TRUE(session.boxes.empty());
}

TEST_F(HistoryWindowTest, EntryEqualsExit) {
    session.Run([](CTollvueDialog& dialog) {
        dialog.AddHistoryRecord(kUTurn);
        const std::vector<std::string> row = {"001", "2003年02月01日", "10時10分10秒", "首都高速", "箱崎", "", "",
                                              "150円"};
        EXPECT_EQ(ListRows(dialog), Rows{row});
        // The exit is emptied in the stored record too, not just in the list, so switching the
        // view cannot bring it back.
        EXPECT_TRUE(dialog.historyRecords[0].exitRouteNumber.IsEmpty());
        EXPECT_TRUE(dialog.historyRecords[0].exitGateName.IsEmpty());

        // Received again: test B finds it although the stored exit is empty.
        dialog.AddHistoryRecord(kUTurn);
        EXPECT_EQ(ControlText(dialog, IDC_STATUS), "既存の履歴データ受信");

        // A frame whose entry equals its exit matches a stored trip of the
        // same date, time and entry, whatever that trip's exit.
        dialog.AddHistoryRecord(kTrip);
        // The stored trip leaves at 321/654 and this frame at 123/456, yet it counts as known and
        // the history stays at two records.
        dialog.AddHistoryRecord(Decoded("20030129", "142536", "123", "456", "123", "456", "0"));
        EXPECT_EQ(ControlText(dialog, IDC_STATUS), "既存の履歴データ受信");
        EXPECT_EQ(dialog.historyCount, 2);

        Command(dialog, IDC_CONVERT);
        EXPECT_EQ(ListRows(dialog)[0][5], "");
        EXPECT_EQ(ListRows(dialog)[0][6], "");
        EXPECT_EQ(ListRows(dialog)[0][3], "001");
    });
}

TEST_F(HistoryWindowTest, ConvertSwitchesColumnsAndCaption) {
    session.Run([](CTollvueDialog& dialog) {
        // The caption tells what the next press does: names are on show now, and pressing goes to
        // numbers.
        EXPECT_EQ(ControlText(dialog, IDC_CONVERT), "名称→番号");
        dialog.AddHistoryRecord(kTrip);
        dialog.AddHistoryRecord(kUnknownEntry);

        Command(dialog, IDC_CONVERT);
        EXPECT_EQ(ControlText(dialog, IDC_CONVERT), "番号→名称");
        EXPECT_EQ(dialog.showNames, FALSE);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(ListRows(dialog),
                  (Rows{{"001", "2003年01月29日", "14時25分36秒", "123", "456", "321", "654", "900円"},
                        {"002", "2003年01月30日", "08時00分00秒", "777", "888", "123", "456", "1200円"}}));

        // A record added while numbers are shown shows numbers.
        dialog.AddHistoryRecord(kUTurn);
        EXPECT_EQ(ListRows(dialog)[2],
                  (std::vector<std::string>{"003", "2003年02月01日", "10時10分10秒", "001", "002", "", "", "150円"}));

        // Switching back rewrites all the rows, including the third, which was added as numbers
        // and has not been shown by name before.
        Command(dialog, IDC_CONVERT);
        EXPECT_EQ(ControlText(dialog, IDC_CONVERT), "名称→番号");
        EXPECT_EQ(dialog.showNames, TRUE);
        EXPECT_EQ(ListRows(dialog),
                  (Rows{kTripRow,
                        {"002", "2003年01月30日", "08時00分00秒", "NONE", "NONE", "東名高速", "東京", "1200円"},
                        {"003", "2003年02月01日", "10時10分10秒", "首都高速", "箱崎", "", "", "150円"}}));
    });
    EXPECT_TRUE(session.boxes.empty());
}

TEST_F(HistoryWindowTest, ClearAsksAndStartsNumberingAgain) {
    // Answers for the two questions below. The box for an empty list offers OK alone and uses up
    // neither of them.
    session.answers = {IDNO, IDYES};
    session.Run([](CTollvueDialog& dialog) {
        // Disabled while empty; the handler itself still says why.
        Command(dialog, IDC_CLEAR);

        dialog.AddHistoryRecord(kTrip);
        dialog.AddHistoryRecord(kUnknownEntry);
        // Leaves the default view first, so that the caption check after clearing can tell a kept
        // view from a reset one.
        Command(dialog, IDC_CONVERT);
        EXPECT_EQ(dialog.historyCount, 2);

        Command(dialog, IDC_CLEAR);  // No
        EXPECT_EQ(dialog.historyCount, 2);
        EXPECT_EQ(ListRows(dialog).size(), 2u);
        EXPECT_EQ(HistoryButtonsEnabled(dialog), kEnabled);

        Command(dialog, IDC_CLEAR);  // Yes
        EXPECT_EQ(dialog.historyCount, 0);
        EXPECT_TRUE(ListRows(dialog).empty());
        EXPECT_EQ(HistoryButtonsEnabled(dialog), kDisabled);
        // Neither the view mode nor the status line changes.
        EXPECT_EQ(ControlText(dialog, IDC_CONVERT), "番号→名称");
        EXPECT_EQ(ControlText(dialog, IDC_STATUS), "新規の履歴データ受信");

        // This record was in the list before the clear. It is new again and gets 001, so clearing
        // also empties what the duplicate rule searches.
        dialog.AddHistoryRecord(kUnknownEntry);
        EXPECT_EQ(ControlText(dialog, IDC_STATUS), "新規の履歴データ受信");
        EXPECT_EQ(ListRows(dialog),
                  (Rows{{"001", "2003年01月30日", "08時00分00秒", "777", "888", "123", "456", "1200円"}}));
        EXPECT_EQ(HistoryButtonsEnabled(dialog), kEnabled);
    });
    ASSERT_EQ(session.boxes.size(), 3u);
    EXPECT_EQ(session.boxes[0].text, "クリアする情報がありません");
    EXPECT_EQ(session.boxes[0].icon, MB_ICONEXCLAMATION);
    EXPECT_EQ(session.boxes[0].buttons, std::vector<int>{IDOK});
    for (std::size_t i : {1u, 2u}) {
        EXPECT_EQ(session.boxes[i].text, "リストのクリアを行います。よろしいですか？");
        EXPECT_EQ(session.boxes[i].icon, MB_ICONINFORMATION);
        EXPECT_EQ(session.boxes[i].buttons, (std::vector<int>{IDYES, IDNO}));
    }
}

// The table keeps growing past a hundred records, numbered on, and the
// duplicate rule still looks at all of them.
TEST_F(HistoryWindowTest, MoreThanOneHundredRecords) {
    session.Run([](CTollvueDialog& dialog) {
        char time[8];
        for (int i = 0; i < 102; ++i) {
            // Six digits and the terminator fill seven of the eight bytes.
            std::snprintf(time, sizeof time, "%06d", i);
            dialog.AddHistoryRecord(At(kTrip, time));
        }
        EXPECT_EQ(dialog.historyCount, 102);
        const Rows rows = ListRows(dialog);
        ASSERT_EQ(rows.size(), 102u);
        EXPECT_EQ(rows[100][0], "101");
        // The counter is used as raw digits: 100 gives "000100", one minute past midnight, in the
        // row numbered 101.
        EXPECT_EQ(rows[100][2], "00時01分00秒");
        EXPECT_EQ(rows[101][0], "102");

        // Equals the last record added, at index 101, so a search that stopped after a hundred
        // would take it for new.
        dialog.AddHistoryRecord(At(kTrip, "000101"));
        EXPECT_EQ(ControlText(dialog, IDC_STATUS), "既存の履歴データ受信");
        EXPECT_EQ(dialog.historyCount, 102);
    });
}

// Every record, new or known, leaves the newest row in view.
TEST_F(HistoryWindowTest, ScrollsToTheEnd) {
    session.Run([](CTollvueDialog& dialog) {
        char time[8];
        for (int i = 0; i < 60; ++i) {
            std::snprintf(time, sizeof time, "%06d", i);
            dialog.AddHistoryRecord(At(kTrip, time));
        }
        CListCtrl& list = dialog.historyList;
        // If all 60 rows fitted on one page, the checks below would hold without any scrolling.
        ASSERT_LT(afxtest::ListRowsPerPage(list), 60) << "the list shows every row at once";
        // The last row has index 59, so top row plus page size must reach 60; with 20 rows a page
        // the top row is at least 40.
        EXPECT_GE(afxtest::ListTopRow(list) + afxtest::ListRowsPerPage(list), 60);

        // Goes far past the top on purpose; the list stops at row 0, and the next line makes sure
        // of it before the known record has to scroll down again.
        list.Scroll(CSize(0, -100000));
        ASSERT_EQ(afxtest::ListTopRow(list), 0);
        dialog.AddHistoryRecord(At(kTrip, "000000"));  // known
        EXPECT_GE(afxtest::ListTopRow(list) + afxtest::ListRowsPerPage(list), 60);
    });
}

}  // namespace
