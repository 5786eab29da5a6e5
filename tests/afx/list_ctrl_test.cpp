/*
 * Runs list control calls against the real list of a modal test dialog and checks what the control
 * then reports. Most tests go through WithList, which schedules its body before the dialog opens,
 * so that the body runs inside the modal loop when the control has its window. The burst test
 * scripts its own steps instead, because it has to give control back to the message loop between
 * insertions.
 */
#include <cstring>
#include <string>

#include "tests/afx/gui_test.h"

namespace {

class ListCtrlTest : public GuiTest {
protected:
    // Runs body on the test dialog's list while the dialog is up.
    void WithList(const std::function<void(CListCtrl&)>& body) {
        // The script is declared after the dialog and so is destroyed before it, which keeps a
        // leftover step from touching a dead dialog.
        CTestDialog dialog;
        const Script script = RunSteps({{[] { return DialogOpen(IDD_TEST); },
                                         [&] {
                                             // A failed ASSERT in body returns from body alone, so
                                             // EndDialog still runs and the modal loop ends.
                                             body(dialog.list);
                                             dialog.EndDialog(IDOK);
                                         }}});
        // Blocks until the step above calls EndDialog; the script's timer fires inside this call.
        RunAsMainWindow(dialog);
    }
};

TEST_F(ListCtrlTest, ColumnsKeepWhatWasSet) {
    WithList([](CListCtrl& list) {
        CRect client;
        list.GetClientRect(client);
        const int firstWidth = client.Width() - 696;  // 0 or less in this dialog
        // The test depends on a width of zero or less: a client 276 wide, for instance, gives 276
        // - 696 = -420. A wider dialog would no longer cover that case, so the test stops here.
        ASSERT_LE(firstWidth, 0);
        struct Column {
            const char* title;
            int width;
        };
        const Column columns[] = {{"No", firstWidth}, {"日付", 100}, {"時間", 100}, {"料金", 80}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(list.InsertColumn(i, columns[i].title, LVCFMT_LEFT, columns[i].width), i);
        }
        for (int i = 0; i < 4; ++i) {
            afxtest::ListColumn info;
            ASSERT_TRUE(afxtest::GetListColumn(list, i, &info));
            EXPECT_EQ(info.heading, columns[i].title);
            // The width must come back exactly as given, the non-positive one of column 0
            // included, not clamped to zero.
            EXPECT_EQ(info.width, columns[i].width) << i;
            EXPECT_EQ(info.format, LVCFMT_LEFT);
        }
        // Four columns exist, at 0 to 3, so 4 is the first index that must be refused.
        EXPECT_FALSE(afxtest::GetListColumn(list, 4, nullptr));

        // Inserting far past the end appends.
        EXPECT_EQ(list.InsertColumn(99, "末尾", LVCFMT_LEFT, 10), 4);

        // Deleting column 0 again and again removes every column, then fails.
        int deleted = 0;
        while (list.DeleteColumn(0)) ++deleted;
        // Four columns from the table and the appended one make five; the sixth call fails and
        // ends the loop.
        EXPECT_EQ(deleted, 5);
        EXPECT_FALSE(afxtest::GetListColumn(list, 0, nullptr));
    });
}

TEST_F(ListCtrlTest, RowsHoldTheBytesTheyWereGiven) {
    WithList([](CListCtrl& list) {
        for (int i = 0; i < 3; ++i) list.InsertColumn(i, "c", LVCFMT_LEFT, 50);
        EXPECT_EQ(list.InsertItem(0, "001"), 0);
        // The return value is the index the row really got: one row exists, so asking for 5 gives
        // 1.
        EXPECT_EQ(list.InsertItem(5, "002"), 1);  // past the end: appended
        EXPECT_EQ(list.InsertItem(0, "000"), 0);  // before the others
        EXPECT_TRUE(list.SetItemText(1, 1, "2003年01月29日"));
        // The last byte, 0x5C, is also the ASCII backslash. It must come back as part of the text,
        // not be taken for an escape or a separator.
        EXPECT_TRUE(list.SetItemText(1, 2, "ｼﾘｱﾙ\x83\x5C"));
        // Three rows and three columns are in place, so index 3 is the first one out of range in
        // either direction. Refused calls must not add a row, which the count below confirms.
        EXPECT_FALSE(list.SetItemText(3, 0, "no such row"));
        EXPECT_FALSE(list.SetItemText(0, 3, "no such column"));
        EXPECT_FALSE(list.SetItemText(-1, 0, "negative"));
        EXPECT_EQ(afxtest::ListRowCount(list), 3);
        EXPECT_EQ(afxtest::ListText(list, 0, 0), "000");
        EXPECT_EQ(afxtest::ListText(list, 1, 0), "001");
        EXPECT_EQ(afxtest::ListText(list, 2, 0), "002");
        EXPECT_EQ(afxtest::ListText(list, 1, 1), "2003年01月29日");
        EXPECT_EQ(afxtest::ListText(list, 1, 2), "ｼﾘｱﾙ\x83\x5C");
        // An existing cell that was never set and a row that does not exist both read as empty
        // text.
        EXPECT_TRUE(afxtest::ListText(list, 2, 2).IsEmpty());
        EXPECT_TRUE(afxtest::ListText(list, 9, 0).IsEmpty());
        EXPECT_TRUE(list.DeleteAllItems());
        EXPECT_EQ(afxtest::ListRowCount(list), 0);
        // Clearing a list that is already empty still reports success.
        EXPECT_TRUE(list.DeleteAllItems());
    });
}

TEST_F(ListCtrlTest, ExtendedStyleAddsItsBits) {
    WithList([](CListCtrl& list) {
        EXPECT_EQ(list.GetExtendedStyle(), 0u);
        // The return value is the style before the call, hence 0 although two bits are being set.
        EXPECT_EQ(list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT), 0u);
        EXPECT_EQ(list.GetExtendedStyle(), LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    });
}

// Scrolling by the height of a view of all rows brings the last row into
// view, however many rows there are.
TEST_F(ListCtrlTest, ScrollingByTheViewHeightShowsTheLastRow) {
    WithList([](CListCtrl& list) {
        list.InsertColumn(0, "No", LVCFMT_LEFT, 60);
        // The list is not cleared between rounds: the loop below adds just the missing rows, for
        // example 35 more to go from 5 to 40.
        for (const int rows : {1, 5, 40, 100}) {
            while (afxtest::ListRowCount(list) < rows) list.InsertItem(afxtest::ListRowCount(list), "row");
            // A count of -1 asks for the size needed by all rows, and the -1 extents leave the
            // proposed size to the control.
            const CSize view = list.ApproximateViewRect(CSize(-1, -1), -1);
            EXPECT_TRUE(list.Scroll(CSize(0, view.cy)));
            const int top = afxtest::ListTopRow(list);
            // The last row is in view when top plus the page reaches the row count: with 100 rows
            // and 10 to a page, top must be at least 90. The next check keeps the list from
            // scrolling beyond its rows.
            EXPECT_GE(top + afxtest::ListRowsPerPage(list), rows) << rows;
            EXPECT_LT(top, rows) << rows;
            // At the end already: scrolling again changes nothing.
            list.Scroll(CSize(0, view.cy));
            EXPECT_EQ(afxtest::ListTopRow(list), top) << rows;
        }
        // Rules out an empty success: with 100 rows the list must really have scrolled, and the
        // page must hold more than a few rows.
        EXPECT_GT(afxtest::ListTopRow(list), 0);
        EXPECT_GT(afxtest::ListRowsPerPage(list), 3);
    });
}

// A lone row shows at once; a burst is painted together, and the list
// never stays held back after it.
TEST_F(ListCtrlTest, RowsInABurstArePaintedTogetherAndThenTheListPaintsAgain) {
    CTestDialog dialog;
    // Tells whether the list control repaints at present; it is used both as a check and as the
    // ready condition of later steps.
    const auto repaints = [&] { return afxtest::ControlRepaints(&dialog, IDC_LIST); };
    const Script script = RunSteps({{[] { return DialogOpen(IDD_TEST); },
                                     [&] {
                                         dialog.list.InsertColumn(0, "No", LVCFMT_LEFT, 60);
                                         dialog.list.InsertItem(0, "001");
                                         EXPECT_TRUE(repaints());
                                         // Rows 1 to 49 arrive without a return to the message
                                         // loop, which is what makes them a burst.
                                         for (int i = 1; i < 50; ++i) dialog.list.InsertItem(i, "row");
                                         EXPECT_FALSE(repaints());
                                     }},
                                    {repaints, [&] { dialog.list.InsertItem(50, "051"); }},
                                    {repaints, [&] { dialog.EndDialog(IDOK); }}});
    // The second and third steps wait for repaints to become true again. If the list stayed held
    // back, the step would time out and fail the test.
    RunAsMainWindow(dialog);
}

// The client area is the inside of the one-pixel border.
TEST_F(ListCtrlTest, ClientAreaIsInsideTheBorder) {
    WithList([](CListCtrl& list) {
        CRect client;
        list.GetClientRect(client);
        const RECT frame = afxtest::WindowRect(&list);
        const CRect window(frame.left, frame.top, frame.right, frame.bottom);
        // One pixel of border on each side takes two from the width, and likewise from the height.
        EXPECT_EQ(client.Width(), window.Width() - 2);
        EXPECT_EQ(client.Height(), window.Height() - 2);
    });
}

}  // namespace
