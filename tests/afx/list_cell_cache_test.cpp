/*
 * Applies the same run of changes to two list views and compares their rendered images after each
 * one. One view keeps its own way of drawing cells, and the other is given a plain Qt delegate to
 * serve as the reference. The changes add up: no step is undone, so each comparison also covers
 * what the earlier steps left behind. Both views must therefore receive every change, which is
 * what Both is for.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QStyledItemDelegate>
#include <functional>

#include "platform/afx/list_model.h"
#include "tests/support/afx_testing.h"

namespace {

// Texts are code page 932 bytes, as the program sets them.
// The same list twice: one view draws its cells from pictures, the other
// straight through the style. Every step must leave them pixel for pixel
// alike, the second paint from the pictures as much as the first.
class CellPictureTest : public ::testing::Test {
protected:
    // The views are widgets, and Qt needs a running application object before the fixture's
    // constructor can create them.
    static void SetUpTestSuite() { afxtest::StartApplication(); }

    CellPictureTest() : pictured(nullptr), direct(nullptr) {
        // setItemDelegate does not take ownership, so the view is made the delegate's parent and
        // deletes it.
        direct.setItemDelegate(new QStyledItemDelegate(&direct));
        for (AfxListView* view : {&pictured, &direct}) {
            auto* model = new AfxListModel(view);
            model->InsertColumn(0, "No", 0, 40);
            model->InsertColumn(1, "\x28\x93\xfc\x8c\xfb\x29\x97\xbf\x8b\xe0\x8f\x8a", 0, 90);
            model->InsertColumn(2, "\x97\xbf\x8b\xe0", 0, 60);
            for (int row = 0; row < 8; ++row) {
                model->InsertRow(row, "001");
                // Even and odd rows get texts of different length, so neighbouring cells of this
                // column must not share a picture.
                model->SetText(row, 1, row % 2 == 0 ? "\x93\x8c\x8b\x9e\x97\xbf\x8b\xe0\x8f\x8a" : "\x82\xb8\x82\xc1\x82\xc6\x92\xb7\x82\xa2\x96\xbc\x91\x4f\x82\xcc\x97\xbf\x8b\xe0\x8f\x8a\x82\xc5\x82\xb7");
                model->SetText(row, 2, "\x31\x33\x34\x30\x89\x7e");
            }
            view->setModel(model);
            view->setShowGrid(true);
            view->resize(260, 180);
        }
    }

    void Both(const std::function<void(AfxListView&)>& change) {
        change(pictured);
        change(direct);
    }

    AfxListView pictured;
    AfxListView direct;
};

TEST_F(CellPictureTest, DrawsWhatTheStyleDraws) {
    const struct {
        const char* step;
        std::function<void(AfxListView&)> change;
    } steps[] = {
        {"first paint", [](AfxListView&) {}},
        {"a cell's text changed",
         [](AfxListView& view) { static_cast<AfxListModel*>(view.model())->SetText(2, 2, "\x39\x38\x37\x36\x35\x89\x7e"); }},
        {"a column narrowed so that its text is cut", [](AfxListView& view) { view.setColumnWidth(1, 50); }},
        {"a row selected", [](AfxListView& view) { view.selectRow(3); }},
        {"a row inserted at the top", [](AfxListView& view) {
             // Every existing row moves down by one: the text set at row 2 is now at row 3. A
             // picture looked up by row number alone would show the wrong row here.
             static_cast<AfxListModel*>(view.model())->InsertRow(0, "000");
         }},
        {"a larger font", [](AfxListView& view) {
             QFont font = view.font();
             font.setPointSize(font.pointSize() + 3);
             view.setFont(font);
         }},
    };
    for (const auto& step : steps) {
        Both(step.change);
        // The reference is grabbed once per step and serves for both paints of the other view.
        const QImage expected = direct.grab().toImage();
        EXPECT_EQ(pictured.grab().toImage(), expected) << step.step;
        EXPECT_EQ(pictured.grab().toImage(), expected) << step.step << ", painted again";
    }
}

}  // namespace
