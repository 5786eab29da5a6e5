// The ledger window as a tool for a claim, on a real X display: marking
// selected records through the box, hiding and deleting them, naming a gate
// into the data folder's database, records that another program adds, the
// import button's work, the empty ledger, help on F1, and the window on a
// 1024×600 screen (saved as a picture).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <thread>

#include "database/route_gate_names.h"
#include "ledger_ui/ledger_window.h"
#include "ledger_ui/mark_dialog.h"
#include "platform/codepage/cp932.h"
#include "simunit/card.h"
#include "simunit/session_player.h"
#include "simunit/session_script.h"
#include "tests/ledger_ui/fixture_ledger.h"
#include "tests/support/child_process.h"
#include "tests/support/pty.h"
#include "tests/ledger_ui/widget_testing.h"
#include "tests/support/temp_dir.h"

namespace {

using widget_testing::App;
using widget_testing::Child;

// Serves the window until done, at most ms milliseconds.
bool WaitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qSleep(5);
    }
    return true;
}

// Answers the next modal box with what answer does to it.
void WhenModal(const std::function<void(QWidget*)>& answer) {
    QTimer::singleShot(200, [answer] { answer(QApplication::activeModalWidget()); });
}

class ClaimWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        ASSERT_TRUE(dir.ok());
        root = QString::fromStdString(dir.path());
        // The data folder and the settings are the test's own.
        qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toUtf8());
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/data/tollvue")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TOLLVUE_SAMPLES_DIR "/etcdatabase.csv"), Database()));
        QFile(Database()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        path = root + QStringLiteral("/data/tollvue/ledger.sqlite3");
    }

    QString Database() const { return root + QStringLiteral("/data/tollvue/etcdatabase.csv"); }

    std::unique_ptr<LedgerWindow> Open(const std::vector<FixtureRecord>& records) {
        EXPECT_TRUE(WriteFixtureLedger(path, records));
        LedgerSource source = OpenLedgerFileSource(path.toStdString());
        EXPECT_TRUE(source.ok());
        auto names = std::make_unique<NameBook>();
        names->LoadDatabase(Database());
        auto window = std::make_unique<LedgerWindow>(std::move(source), std::move(names));
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QTest::qWait(50);
        return window;
    }

    static void SelectRows(LedgerWindow& window, std::initializer_list<int> rows) {
        QTableView* view = Child<QTableView>(window, "records");
        view->clearSelection();
        for (const int row : rows) {
            view->selectionModel()->select(view->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    static QString Cell(LedgerWindow& window, int row, int column) {
        return Child<QTableView>(window, "records")->model()->index(row, column).data().toString();
    }

    test_support::TempDir dir;
    QString root;
    QString path;
};

TEST_F(ClaimWindowTest, MarksHidesAndDeletesTheSelectedRecords) {
    auto window = Open(SampleCardRecords(TOLLVUE_SAMPLES_DIR "/card.txt"));
    QLabel* total = Child<QLabel>(*window, "total");
    ASSERT_EQ(total->text(), QStringLiteral("表示 12 件 / 全 12 件　合計 12,100円"));

    // Two records marked at once through the box.
    SelectRows(*window, {0, 1});
    bool answered = false;
    WhenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<MarkDialog*>(modal);
        if (dialog == nullptr) return;
        auto* use = dialog->findChild<QComboBox*>(QStringLiteral("markUse"));
        use->setCurrentIndex(use->findText(QStringLiteral("業務")));
        auto* purpose = dialog->findChild<QComboBox*>(QStringLiteral("markPurpose"));
        purpose->setEditText(QStringLiteral("顧客訪問"));
        answered = true;
        QDir().mkpath(QStringLiteral(TOLLVUE_SHOTS_DIR));
        dialog->grab().save(QStringLiteral(TOLLVUE_SHOTS_DIR "/ledger-mark.png"));
        dialog->accept();
    });
    Child<QAction>(*window, "mark")->trigger();
    ASSERT_TRUE(answered);
    EXPECT_EQ(Cell(*window, 0, LedgerTableModel::Use), QStringLiteral("業務"));
    EXPECT_EQ(Cell(*window, 1, LedgerTableModel::Purpose), QStringLiteral("顧客訪問"));
    EXPECT_EQ(Cell(*window, 2, LedgerTableModel::Use), QString());
    QTest::qWait(50);
    window->grab().save(QStringLiteral(TOLLVUE_SHOTS_DIR "/ledger-marked.png"));

    // Filter and total by use.
    auto* use = Child<QComboBox>(*window, "useFilter");
    use->setCurrentIndex(use->findText(QStringLiteral("業務")));
    EXPECT_EQ(total->text(), QStringLiteral("表示 2 件 / 全 12 件　合計 2,680円"));
    use->setCurrentIndex(0);

    // Hidden: out of the list and the totals, back on request.
    SelectRows(*window, {2});
    MarkChange hide;
    hide.hidden = true;
    ASSERT_TRUE(window->MarkSelected(hide));
    EXPECT_EQ(total->text(), QStringLiteral("表示 11 件 / 全 11 件　合計 11,120円"));
    Child<QCheckBox>(*window, "withHidden")->setChecked(true);
    EXPECT_EQ(Child<QTableView>(*window, "records")->model()->rowCount(), 12);
    Child<QCheckBox>(*window, "withHidden")->setChecked(false);

    // Deleted after a question that says how many.
    SelectRows(*window, {0, 1, 2});
    QString question;
    WhenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr) return;
        question = box->text();
        box->button(QMessageBox::Yes)->click();
    });
    Child<QAction>(*window, "delete")->trigger();
    EXPECT_TRUE(question.contains(QStringLiteral("3 件"))) << question.toStdString();
    EXPECT_EQ(total->text(), QStringLiteral("表示 8 件 / 全 8 件　合計 7,820円"));
}

TEST_F(ClaimWindowTest, NamesAGateForTheLedgerAndTheMainWindow) {
    auto window = Open(SampleCardRecords(TOLLVUE_SAMPLES_DIR "/card.txt"));
    // 2026-10-31: 140-502 to 170-701, which no database line names.
    int row = -1;
    for (int r = 0; r < 12; ++r) {
        if (Cell(*window, r, LedgerTableModel::ExitGate) == QStringLiteral("NONE (701)")) row = r;
    }
    ASSERT_GE(row, 0);
    const PlaceCode place{170, 701};
    const struct {
        const char* route;
        const char* gate;
        bool kept;
    } kNames[] = {
        {"北浜, 支線", "西口料金所", false},   // a comma would split the line
        {"北浜線", "😀料金所", false},          // not in code page 932
        {"北浜線", "", false},
        {"北浜線", "西口料金所", true},
    };
    for (const auto& name : kNames) {
        const std::string before = ReadFileBytes(Database());
        const QString problem = window->NamePlaceAs(place, QString::fromUtf8(name.route), QString::fromUtf8(name.gate));
        EXPECT_EQ(problem.isEmpty(), name.kept) << name.route << " " << problem.toStdString();
        if (!name.kept) {
            EXPECT_EQ(ReadFileBytes(Database()), before);
        }
    }
    // Shown at once.
    EXPECT_EQ(Cell(*window, row, LedgerTableModel::ExitGate), QStringLiteral("西口料金所 (701)"));
    // The box of the record's exit, as the user sees it.
    SelectRows(*window, {row});
    bool boxed = false;
    WhenModal([&](QWidget* modal) {
        auto* gate = modal != nullptr ? modal->findChild<QLineEdit*>(QStringLiteral("nameGate")) : nullptr;
        if (gate == nullptr) return;
        EXPECT_EQ(gate->text(), QStringLiteral("西口料金所"));
        modal->grab().save(QStringLiteral(TOLLVUE_SHOTS_DIR "/ledger-name.png"));
        boxed = true;
        qobject_cast<QDialog*>(modal)->reject();
    });
    Child<QAction>(*window, "nameExit")->trigger();
    EXPECT_TRUE(boxed);
    EXPECT_EQ(Cell(*window, row, LedgerTableModel::ExitRoute), QStringLiteral("北浜線 (170)"));
    // The main window's reader finds it at its next start: CR LF, code page 932.
    const std::string bytes = ReadFileBytes(Database());
    EXPECT_NE(bytes.find(cp932::FromUtf8Lossy("北浜線,西口料金所,170,701\r\n")), std::string::npos);
    EXPECT_EQ(bytes.find("\n\n"), std::string::npos);
    RouteGateNames names;
    std::FILE* file = std::fopen(Database().toLocal8Bit().constData(), "rb");
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(names.Load(file, [](int) {}));
    std::fclose(file);
    RouteGateNamePair found;
    ASSERT_TRUE(names.Find(170, 701, found));
    EXPECT_EQ(cp932::ToUtf8(found.gate), "西口料金所");
    // Named again: the line is replaced, not shadowed by the first one.
    EXPECT_TRUE(window->NamePlaceAs(place, QStringLiteral("北浜線"), QStringLiteral("西口本線料金所")).isEmpty());
    EXPECT_EQ(Cell(*window, row, LedgerTableModel::ExitGate), QStringLiteral("西口本線料金所 (701)"));
}

TEST_F(ClaimWindowTest, ShowsWhatAnotherProgramAddsWithinASecond) {
    auto window = Open({});
    // Empty: a text says how records get there.
    auto* stack = window->findChild<QStackedWidget*>(QStringLiteral("recordsStack"));
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->currentWidget()->objectName(), QStringLiteral("emptyLedger"));
    QLabel* total = Child<QLabel>(*window, "total");

    // Another program (tollvue-ledger import, a process of its own) adds a card.
    std::string list = cp932::FromUtf8Lossy(
        "日付,時間,(入口)路線名称,(入口)路線番号,(入口)料金所名称,(入口)料金所番号,"
        "(出口)路線名称,(出口)路線番号,(出口)料金所名称,(出口)料金所番号,料金\r\n"
        "2026年10月14日,07時52分10秒,東浜自動車道,110,港北料金所,211,東浜自動車道,110,桜坂料金所,214,1340\r\n"
        "2026年10月15日,07時52分10秒,東浜自動車道,110,港北料金所,211,,,,,500\r\n");
    const QString file = root + QStringLiteral("/list.csv");
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray::fromStdString(list));
    }
    QProcess other;
    other.start(QStringLiteral(TOLLVUE_LEDGER), {QStringLiteral("import"), QStringLiteral("--ledger"), path, file});
    ASSERT_TRUE(other.waitForFinished(30000));
    ASSERT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
    QElapsedTimer seen;
    seen.start();
    EXPECT_TRUE(WaitFor([&] { return total->text() == QStringLiteral("表示 2 件 / 全 2 件　合計 1,840円"); }, 1500))
        << total->text().toStdString();
    EXPECT_LT(seen.elapsed(), 1000);
    EXPECT_EQ(stack->currentWidget()->objectName(), QStringLiteral("records"));

    // The import button's work: one more, the rest held already, a bad line told.
    list += cp932::FromUtf8Lossy("2026年10月16日,07時52分10秒,東浜自動車道,110,港北料金所,211,,,,,500\r\n"
                                 "2026年10月32日,07時52分10秒,東浜自動車道,110,港北料金所,211,,,,,500\r\n");
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray::fromStdString(list));
    }
    const QString told = window->ImportLists({file});
    EXPECT_TRUE(told.contains(QStringLiteral("1 件追加、2 件は登録済み、1 行を拒否"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("5 行目: 日付がありえません"))) << told.toStdString();
    EXPECT_EQ(total->text(), QStringLiteral("表示 3 件 / 全 3 件　合計 2,340円"));
}

// tollvue-read, reading the card from the simulated unit on a
// pseudo-terminal, adds to the ledger the window shows: every record is in
// view within a second of its write, with nothing done in the window.
TEST_F(ClaimWindowTest, ShowsWhatTollvueReadAddsFromACard) {
    auto window = Open({});
    QLabel* total = Child<QLabel>(*window, "total");
    const simunit::CardParseResult card = simunit::LoadCardFile(TOLLVUE_SAMPLES_DIR "/card.txt");
    ASSERT_TRUE(card.ok);
    test_support::PseudoTerminal line;
    ASSERT_TRUE(line.ok()) << line.error();
    std::vector<simunit::ScriptItem> script = simunit::BuildSessionScript(card.card, {});
    script.front().untilAnswered = true;
    simunit::PlayOptions options;
    options.resendTimeout = std::chrono::seconds(3);
    std::atomic<bool> played{false};
    std::thread unit([&] {
        simunit::PlayRound(line.master(), script, options);
        played = true;
    });
    test_support::ChildProcess reader({TOLLVUE_READ,
                                       {"--port", line.slavePath(), "--quiet", "--ledger", path.toStdString(), "--database",
                                        Database().toStdString()},
                                       root.toStdString(),
                                       {"XDG_DATA_HOME=" + (root + QStringLiteral("/data")).toStdString()},
                                       "",
                                       (root + QStringLiteral("/reader-errors.txt")).toStdString()});
    EXPECT_TRUE(WaitFor([&] { return played.load(); }, 60000));
    const std::optional<int> code = reader.Wait(std::chrono::seconds(60));
    unit.join();
    ASSERT_EQ(code, std::optional<int>(0)) << ReadFileBytes(root + QStringLiteral("/reader-errors.txt"));
    EXPECT_TRUE(WaitFor([&] { return total->text() == QStringLiteral("表示 12 件 / 全 12 件　合計 12,100円"); }, 1000))
        << total->text().toStdString();
    EXPECT_EQ(Cell(*window, 0, LedgerTableModel::EntryGate), QStringLiteral("港北料金所 (211)"));
}

TEST_F(ClaimWindowTest, FitsASmallScreenAndOpensHelpOnF1) {
    auto window = Open(SampleCardRecords(TOLLVUE_SAMPLES_DIR "/card.txt"));
    window->resize(1024, 600);
    QTest::qWait(100);
    // The footer with the count and the total is inside the window.
    QLabel* total = Child<QLabel>(*window, "total");
    const QRect footer(total->mapTo(window.get(), QPoint(0, 0)), total->size());
    EXPECT_TRUE(window->rect().contains(footer)) << footer.y() << " " << window->height();
    EXPECT_LE(window->frameGeometry().height(), 600 + 40);
    EXPECT_LE(window->minimumSizeHint().width(), 1024);
    const QString shots = QStringLiteral(TOLLVUE_SHOTS_DIR);
    QDir().mkpath(shots);
    EXPECT_TRUE(window->grab().save(shots + QStringLiteral("/ledger-1024x600.png")));
    auto* tabs = Child<QTabWidget>(*window, "tabs");
    for (const auto& [tab, name] : {std::pair{1, "months"}, std::pair{2, "roads"}}) {
        tabs->setCurrentIndex(tab);
        QTest::qWait(150);
        EXPECT_TRUE(window->grab().save(shots + QStringLiteral("/ledger-1024x600-%1.png").arg(QString::fromUtf8(name))));
    }
    tabs->setCurrentIndex(0);

    // The calendar opens on the ledger's months, not on "no bound".
    auto* from = Child<QDateEdit>(*window, "fromDate");
    // (The edit's popup, shown as the edit shows it: after its date is set.)
    from->calendarWidget()->setCurrentPage(1999, 12);
    from->calendarWidget()->window()->show();
    EXPECT_TRUE(WaitFor([&] { return from->calendarWidget()->isVisible(); }, 2000));
    EXPECT_EQ(from->calendarWidget()->yearShown(), 2026);
    EXPECT_EQ(from->calendarWidget()->monthShown(), 10);
    from->calendarWidget()->window()->hide();

    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_F1);
    auto* help = window->findChild<QDialog*>(QStringLiteral("help"));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    const QString text = help->findChild<QTextBrowser*>(QStringLiteral("helpText"))->toPlainText();
    for (const char* part : {"名前を付ける", "精算", "カードを読む", "印を付ける"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;
    }
    QTest::qWait(50);
    EXPECT_TRUE(help->grab().save(shots + QStringLiteral("/ledger-help.png")));
}

}  // namespace
