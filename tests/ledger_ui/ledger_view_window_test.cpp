// The ledger window on a real X display, driven by clicks and keys: the
// search, the one-click periods, a month chosen on the Months tab, and an
// export through the file dialog. Each tab is saved as a picture.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "ledger_ui/ledger_source.h"
#include "ledger_ui/ledger_window.h"
#include "tests/ledger_ui/fixture_ledger.h"
#include "tests/ledger_ui/widget_testing.h"
#include "tests/support/temp_dir.h"

namespace {

using widget_testing::App;
using widget_testing::Child;

// Events still queued after the click are handled before returning, so the caller can check their
// effects straight away.
void Click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton);
    QApplication::processEvents();
}

class LedgerWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        ASSERT_TRUE(dir.ok());
        const QString root = QString::fromStdString(dir.path());
        std::vector<FixtureRecord> records = SampleCardRecords(TOLLVUE_SAMPLES_DIR "/card.txt");
        // One record today and one on the first day of last month, for the
        // one-click periods.
        const QDate today = QDate::currentDate();
        for (const QDate& day : {today, QDate(today.year(), today.month(), 1).addMonths(-1)}) {
            FixtureRecord r;
            r.date = day.toString(Qt::ISODate);
            r.time = QStringLiteral("09:00:00");
            r.entryRoute = QStringLiteral("150");
            r.entryGate = QStringLiteral("601");
            r.exitRoute = QStringLiteral("150");
            r.exitGate = QStringLiteral("603");
            r.fee = 320;
            records.push_back(r);
        }
        const QString path = root + QStringLiteral("/ledger.sqlite3");
        ASSERT_TRUE(WriteFixtureLedger(path, records));
        source = OpenLedgerFileSource(path.toStdString());
        ASSERT_TRUE(source.ok());
        names = std::make_unique<NameBook>();
        ASSERT_TRUE(names->LoadDatabase(QStringLiteral(TOLLVUE_SAMPLES_DIR "/etcdatabase.csv")));
        const auto [first, last] = LastMonth(today);
        for (const FixtureRecord& r : records) {
            if (r.date >= first.toString(Qt::ISODate) && r.date <= last.toString(Qt::ISODate)) ++inLastMonth;
        }
    }

    test_support::TempDir dir;
    LedgerSource source;
    std::unique_ptr<NameBook> names;
    int inLastMonth = 0;
};

TEST_F(LedgerWindowTest, FiltersChoosesAMonthAndExports) {
    LedgerWindow window(std::move(source), std::move(names));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QLabel* total = Child<QLabel>(window, "total");
    QTabWidget* tabs = Child<QTabWidget>(window, "tabs");
    QTableView* records = Child<QTableView>(window, "records");
    EXPECT_EQ(total->text(), QStringLiteral("表示 14 件 / 全 14 件　合計 12,740円"));

    // Every tab as a user first sees it.
    const QString shots = QStringLiteral(TOLLVUE_SHOTS_DIR);
    QDir().mkpath(shots);
    const char* const kShots[] = {"ledger-records.png", "ledger-months.png", "ledger-roads.png"};
    for (int tab = 0; tab < 3; ++tab) {
        tabs->setCurrentIndex(tab);
        QTest::qWait(200);
        EXPECT_TRUE(window.grab().save(shots + QLatin1Char('/') + QString::fromUtf8(kShots[tab])));
    }
    tabs->setCurrentIndex(0);

    QLineEdit* search = Child<QLineEdit>(window, "search");
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("110"));
    EXPECT_EQ(records->model()->rowCount(), 5);
    EXPECT_TRUE(total->text().startsWith(QStringLiteral("表示 5 件"))) << total->text().toStdString();
    QTest::keyClick(search, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(search, Qt::Key_Backspace);
    EXPECT_EQ(records->model()->rowCount(), 14);

    Click(Child<QPushButton>(window, "lastMonth"));
    EXPECT_EQ(records->model()->rowCount(), inLastMonth);
    Click(Child<QPushButton>(window, "thisMonth"));
    EXPECT_GE(records->model()->rowCount(), 1);
    Click(Child<QPushButton>(window, "allPeriods"));
    EXPECT_EQ(records->model()->rowCount(), 14);

    // The Months tab: a click on October shows its records.
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    ASSERT_EQ(tabs->currentIndex(), 1);
    QTableView* months = Child<QTableView>(window, "months");
    int october = -1;
    for (int row = 0; row < months->model()->rowCount(); ++row) {
        if (months->model()->index(row, 0).data().toString() == QStringLiteral("2026-10")) october = row;
    }
    ASSERT_GE(october, 0);
    EXPECT_EQ(months->model()->index(october, 2).data().toString(), QStringLiteral("10,210円"));
    QTest::mouseClick(months->viewport(), Qt::LeftButton, {},
                      months->visualRect(months->model()->index(october, 0)).center());
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(records->model()->rowCount(), 11);
    EXPECT_EQ(Child<QDateEdit>(window, "fromDate")->date(), QDate(2026, 10, 1));
    EXPECT_EQ(Child<QDateEdit>(window, "toDate")->date(), QDate(2026, 10, 31));
    EXPECT_EQ(total->text(), QStringLiteral("表示 11 件 / 全 14 件　合計 10,210円"));

    // Export what is shown, answering the file dialog with keys.
    const QString out = QString::fromStdString(dir / "october.csv");
    bool answered = false;
    QTimer::singleShot(300, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name == nullptr) return;
        name->selectAll();
        QTest::keyClicks(name, out);
        QTest::keyClick(name, Qt::Key_Return);
        answered = true;
    });
    auto* exportBar = Child<QToolBar>(window, "exportBar");
    Click(exportBar->widgetForAction(Child<QAction>(window, "exportStatement")));
    EXPECT_TRUE(answered);
    const std::string saved = ReadFileBytes(out);
    std::string expected;
    std::string error;
    ASSERT_TRUE(StatementCsvBytes(window.ShownRecords(), expected, error));
    EXPECT_EQ(saved, expected);
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 12);  // the header and October's 11
}

}  // namespace
