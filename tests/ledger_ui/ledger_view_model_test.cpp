// The ledger's records as read, named, filtered, sorted, totalled and
// exported, on small fixed ledgers.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>

#include <cstdio>

#include "database/route_gate_names.h"
#include "history/record_table.h"
#include "ledger_ui/ledger_exports.h"
#include "ledger_ui/ledger_filter.h"
#include "ledger_ui/ledger_source.h"
#include "ledger_ui/ledger_summary.h"
#include "ledger_ui/ledger_table_model.h"
#include "platform/codepage/cp932.h"
#include "tests/ledger_ui/fixture_ledger.h"
#include "tests/support/temp_dir.h"
#include "tools/simunit/card.h"
#include "tools/simunit/frame_encoder.h"

namespace {

const QString kSamples = QStringLiteral(TOLLVUE_SAMPLES_DIR);

// Made on first use and kept until the process ends. QCoreApplication holds on to argc and argv,
// so these are static as well. Qt needs the application object to load the SQLite driver.
QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "ledger_view_model_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Two gates of each road of the sample database; other roads get 211 and
// 214, which name nothing there.
std::pair<QString, QString> Gates(const QString& route) {
    static const char* const kGates[][3] = {
        {"110", "211", "214"}, {"120", "301", "305"}, {"130", "401", "403"}, {"140", "501", "502"}, {"150", "601", "602"}};
    for (const auto& g : kGates) {
        if (route == QLatin1String(g[0])) return {QString::fromUtf8(g[1]), QString::fromUtf8(g[2])};
    }
    // An empty route would end up here too, so Trip tests for a blank exit before it asks for a
    // gate.
    return {QStringLiteral("211"), QStringLiteral("214")};
}

// A trip entering at a road's first gate and leaving at another road's
// second; exitRoute "" for a record whose entry equals its exit.
FixtureRecord Trip(const char* date, const char* entryRoute, const char* exitRoute, qint64 fee,
                   const char* vehicle = "") {
    // The time is the same for each trip and the stored names stay empty; a test that needs others
    // sets them afterwards. Trip with 110 as both roads goes from gate 211 to gate 214, so it
    // still has an exit of its own.
    FixtureRecord r;
    r.date = QString::fromUtf8(date);
    r.time = QStringLiteral("12:00:00");
    r.entryRoute = QString::fromUtf8(entryRoute);
    r.entryGate = Gates(r.entryRoute).first;
    r.exitRoute = QString::fromUtf8(exitRoute);
    r.exitGate = r.exitRoute.isEmpty() ? QString() : Gates(r.exitRoute).second;
    r.fee = fee;
    r.vehicle = QString::fromUtf8(vehicle);
    return r;
}

class LedgerModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        ASSERT_TRUE(dir.ok());
    }

    // Reads the ledger as the window does; names from the sample database
    // when withDatabase.
    LedgerRows Read(const std::vector<FixtureRecord>& records, bool withDatabase = true) {
        // Each call writes a new file, so a test can read several ledgers without one adding to
        // another.
        const QString path = QString::fromStdString(dir / ("ledger" + std::to_string(++files) + ".sqlite3"));
        EXPECT_TRUE(WriteFixtureLedger(path, records));
        LedgerSource source = OpenLedgerFile(path, QStringLiteral("model-test"));
        EXPECT_TRUE(source.ok()) << LedgerProblemText(source, false).toStdString();
        // Without the database the book stays empty, which leaves only the stored names to show.
        auto names = std::make_shared<NameBook>();
        if (withDatabase) {
            EXPECT_TRUE(names->LoadDatabase(kSamples + QStringLiteral("/etcdatabase.csv")));
        }
        LedgerRows rows = ReadLedgerRows(source.database, {}, names);
        source.database.close();
        // The handle in source has to be dropped before the connection can be removed. The next
        // Read uses the same connection name, so it must be free by then; the rows are used after
        // the connection is gone.
        source.database = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("model-test"));
        return rows;
    }

    // The result points into rows, so rows must outlive it and must not change meanwhile. Pass a
    // named object, not the result of Read directly.
    static ShownRows All(const LedgerRows& rows) {
        ShownRows shown;
        for (const LedgerRow& row : rows.rows) shown.push_back(&row);
        return shown;
    }

    test_support::TempDir dir;
    int files = 0;
};

// The dates lie on both sides of a month end and a year end, and on a leap day. Each fee differs,
// so a record counted in the wrong group changes a sum.
TEST_F(LedgerModelTest, TotalsByMonthAndRoadAcrossMonthEndsAndALeapDay) {
    const LedgerRows rows = Read({
        Trip("2026-10-31", "110", "120", 1000),
        Trip("2026-11-01", "110", "", 500),  // entry equals exit: counts at 110 as its exit
        Trip("2026-12-31", "120", "110", 300),
        Trip("2027-01-01", "130", "110", 200),
        Trip("2028-02-29", "130", "140", 70),
    });
    const ShownRows shown = All(rows);

    const std::vector<LedgerTotal> months = TotalsByMonth(shown);
    // Stops the test here on a wrong size, since the loop below indexes kMonths by the same
    // number. Five entries also show that the empty months between 2027-01 and 2028-02 are not
    // listed.
    ASSERT_EQ(months.size(), 5u);
    const struct {
        const char* month;
        qint64 count, fee;
    } kMonths[] = {{"2026-10", 1, 1000}, {"2026-11", 1, 500}, {"2026-12", 1, 300}, {"2027-01", 1, 200}, {"2028-02", 1, 70}};
    for (std::size_t i = 0; i < months.size(); ++i) {
        EXPECT_EQ(months[i].key.toStdString(), kMonths[i].month);
        EXPECT_EQ(months[i].count, kMonths[i].count);
        EXPECT_EQ(months[i].fee, kMonths[i].fee);
    }

    const std::vector<LedgerTotal> entry = TotalsByEntryRoad(shown);
    // Totals come in ascending order of road number: 110, 120, 130. Road 130 has 200 + 70 = 270.
    ASSERT_EQ(entry.size(), 3u);
    EXPECT_EQ(entry[0].key, QStringLiteral("110"));
    EXPECT_EQ(entry[0].name, QStringLiteral("東浜自動車道"));
    EXPECT_EQ(entry[0].count, 2);
    EXPECT_EQ(entry[0].fee, 1500);
    EXPECT_EQ(entry[2].key, QStringLiteral("130"));
    EXPECT_EQ(entry[2].fee, 270);

    const std::vector<LedgerTotal> exit = TotalsByExitRoad(shown);
    // The exits are 110, 120 and 140. The record without an exit joins 110, which brings that road
    // to three.
    ASSERT_EQ(exit.size(), 3u);
    EXPECT_EQ(exit[0].key, QStringLiteral("110"));
    EXPECT_EQ(exit[0].count, 3);
    EXPECT_EQ(exit[0].fee, 1000);  // 500 + 300 + 200
    EXPECT_EQ(exit[2].key, QStringLiteral("140"));
    EXPECT_EQ(exit[2].name, QStringLiteral("南岬有料道路"));

    const LedgerTotal all = GrandTotal(shown);
    EXPECT_EQ(all.count, 5);
    EXPECT_EQ(all.fee, 2070);
}

// The flag matters only for a month without a day: "2028-02" as an end means the 29th, while a
// full date stands for itself. Days that do not exist, short forms and trailing text are refused.
TEST_F(LedgerModelTest, PeriodsEndOnTheLastDayOfTheirMonth) {
    const struct {
        const char* text;
        bool end;
        QDate expected;  // invalid: refused
    } kCases[] = {
        {"2028-02", true, QDate(2028, 2, 29)},  {"2027-02", true, QDate(2027, 2, 28)},
        {"2026-10", false, QDate(2026, 10, 1)}, {"2026-12", true, QDate(2026, 12, 31)},
        {"2028-02-29", true, QDate(2028, 2, 29)}, {"2027-02-29", false, QDate()},
        {"2026-13", false, QDate()},            {"2026-1", false, QDate()},
        {"26-10-01", false, QDate()},           {"2026-10-01x", false, QDate()},
    };
    for (const auto& c : kCases) {
        const auto parsed = ParsePeriodDate(QString::fromUtf8(c.text), c.end);
        // A refused text becomes an invalid QDate, which equals the invalid one in the table.
        EXPECT_EQ(parsed.value_or(QDate()), c.expected) << c.text;
    }

    LedgerTableModel model;
    // The fees are powers of two, so each sum tells exactly which records were let through: 25 can
    // only be 8 + 16 + 1, the two from 2026 and the one on 2028-02-28.
    model.SetRows(Read({Trip("2028-02-28", "110", "120", 1), Trip("2028-02-29", "110", "120", 2),
                        Trip("2028-03-01", "110", "120", 4), Trip("2026-10-31", "110", "120", 8),
                        Trip("2026-11-01", "110", "120", 16)}));
    const struct {
        const char* from;
        const char* to;
        qint64 fee;
    } kPeriods[] = {{"2028-02", "2028-02", 3}, {"2028-02-29", "2028-03", 6}, {"2026-10", "2026-10", 8},
                    {"2026-11-01", "2026-11-01", 16}, {"2026-10-31", "2028-02-28", 25}};
    for (const auto& p : kPeriods) {
        LedgerFilter filter;
        filter.from = *ParsePeriodDate(QString::fromUtf8(p.from), false);
        // Both ends are inclusive. "2028-03" as the end becomes 2028-03-31, so the period from
        // 2028-02-29 takes 2 + 4 = 6.
        filter.to = *ParsePeriodDate(QString::fromUtf8(p.to), true);
        model.SetFilter(filter);
        EXPECT_EQ(GrandTotal(model.Shown()).fee, p.fee) << p.from << " " << p.to;
    }
    // January has to step back into the year before.
    EXPECT_EQ(LastMonth(QDate(2027, 1, 15)), std::make_pair(QDate(2026, 12, 1), QDate(2026, 12, 31)));
    EXPECT_EQ(ThisMonth(QDate(2028, 2, 10)), std::make_pair(QDate(2028, 2, 1), QDate(2028, 2, 29)));
}

TEST_F(LedgerModelTest, NamesComeFromTheDatabaseThenTheStoredNameThenNone) {
    // The stored names differ from those in the database, so the checks below show which source
    // won.
    FixtureRecord known = Trip("2026-10-14", "110", "110", 100);  // 110/211 and 110/214 are in the database
    known.entryRouteName = QStringLiteral("旧路線");
    known.entryGateName = QStringLiteral("旧料金所");
    FixtureRecord storedOnly = Trip("2026-10-15", "170", "", 100);  // 170/211 is not
    storedOnly.entryRouteName = QStringLiteral("記録時の路線");
    storedOnly.entryGateName = QStringLiteral("記録時の料金所");
    const FixtureRecord unknown = Trip("2026-10-16", "170", "180", 100);

    const LedgerRows named = Read({known, storedOnly, unknown});
    ASSERT_EQ(named.rows.size(), 3u);
    EXPECT_EQ(named.rows[0].entry->route, QStringLiteral("東浜自動車道"));
    EXPECT_EQ(named.rows[0].entry->gate, QStringLiteral("港北料金所"));
    EXPECT_EQ(named.rows[1].entry->route, QStringLiteral("記録時の路線"));
    EXPECT_EQ(named.rows[1].entry->gate, QStringLiteral("記録時の料金所"));
    // The exit entry can be read even for a record without an exit; its name is empty there, not
    // NONE. NONE is for a road or gate that has a number but no name.
    EXPECT_EQ(named.rows[1].exit->route, QString());  // no exit: no name at all
    EXPECT_EQ(named.rows[2].entry->route, QStringLiteral("NONE"));
    EXPECT_EQ(named.rows[2].exit->gate, QStringLiteral("NONE"));

    // Without a database the stored names stand.
    const LedgerRows stored = Read({known}, false);
    EXPECT_EQ(stored.rows[0].entry->route, QStringLiteral("旧路線"));
    // The fixture stored names for the entry only, so the exit has no source left.
    EXPECT_EQ(stored.rows[0].exit->route, QStringLiteral("NONE"));
}

TEST_F(LedgerModelTest, SearchesNamesAndNumbersAndSortsEveryColumn) {
    LedgerTableModel model;
    // The dates are out of order on purpose, so the order kept in the ledger, 14, 13, 15, differs
    // from any sort by date.
    model.SetRows(Read({Trip("2026-10-14", "110", "120", 300, "B"), Trip("2026-10-13", "150", "005", 100, "A"),
                        Trip("2026-10-15", "120", "", 200, "A")}));
    // A number matches as a whole, with leading zeros optional: "5" finds exit 005 but not road
    // 150 or gate 305. A name matches on a part of it. Text and vehicle must both hold: 120 is on
    // the first and third trips, vehicle A on the second and third, so together they leave one. An
    // empty field does not restrict.
    const struct {
        const char* text;
        const char* vehicle;
        int count;
    } kSearches[] = {{"110", "", 1}, {"5", "", 1},    {"005", "", 1}, {"北嶺", "", 2},
                     {"料金所", "", 3}, {"120", "A", 1}, {"", "B", 1},   {"nothing", "", 0}};
    for (const auto& s : kSearches) {
        LedgerFilter filter;
        filter.text = QString::fromUtf8(s.text);
        filter.vehicle = QString::fromUtf8(s.vehicle);
        model.SetFilter(filter);
        EXPECT_EQ(model.rowCount(), s.count) << s.text << " " << s.vehicle;
    }
    // The last search left no rows, so the filter is cleared before sorting.
    model.SetFilter({});
    // Joins the cells of one column in the order shown, so a single comparison checks the whole
    // order.
    const auto column = [&](int c) {
        QStringList texts;
        for (int r = 0; r < model.rowCount(); ++r) texts << model.index(r, c).data().toString();
        return texts.join(QLatin1Char('|'));
    };
    model.sort(LedgerTableModel::Fee, Qt::DescendingOrder);
    EXPECT_EQ(column(LedgerTableModel::Fee), QStringLiteral("300円|200円|100円"));
    model.sort(LedgerTableModel::Date, Qt::AscendingOrder);
    EXPECT_EQ(column(LedgerTableModel::Date), QStringLiteral("2026-10-13|2026-10-14|2026-10-15"));
    model.sort(LedgerTableModel::Vehicle, Qt::AscendingOrder);  // ties keep the kept order
    EXPECT_EQ(column(LedgerTableModel::Date), QStringLiteral("2026-10-13|2026-10-15|2026-10-14"));
    // A blank exit sorts before any number, so the first cell is empty.
    model.sort(LedgerTableModel::ExitRoute, Qt::AscendingOrder);
    EXPECT_EQ(column(LedgerTableModel::ExitRoute).section(QLatin1Char('|'), 0, 0), QString());
    // Column -1 means no sorting and brings back the order of the ledger.
    model.sort(-1);
    EXPECT_EQ(column(LedgerTableModel::Date), QStringLiteral("2026-10-14|2026-10-13|2026-10-15"));
}

// Takes the same card down two paths, through encoded frames into the window's table and through a
// ledger file into the export, and compares the results byte by byte. Both paths load the same
// sample database, as the names are part of the output.
TEST_F(LedgerModelTest, TollvueCsvIsTheWindowsSaveOfTheSameCard) {
    const std::string card = kSamples.toStdString() + "/card.txt";
    RouteGateNames names;
    std::FILE* database = std::fopen((kSamples + QStringLiteral("/etcdatabase.csv")).toLocal8Bit().constData(), "rb");
    ASSERT_NE(database, nullptr);
    ASSERT_TRUE(names.Load(database, [](int) {}));
    std::fclose(database);
    RecordTable window(names);
    // The loop binds to a member of the temporary result, which keeps the whole result alive until
    // the loop ends. Reaching the records through a function that returns a reference would lose
    // that before C++23.
    for (const simunit::CardRecord& record : simunit::LoadCardFile(card).card.records) {
        window.AddHistoryFrame(simunit::EncodeHistoryFrame(record).data());
    }
    // Makes sure the comparison below is not between two empty lists.
    ASSERT_EQ(window.Count(), 12);

    const LedgerRows rows = Read(SampleCardRecords(card));
    EXPECT_EQ(TollvueCsvBytes(All(rows)), window.CsvFile());
}

TEST_F(LedgerModelTest, StatementCsvBytes) {
    // The vehicle holds a comma and quotes, so its field must be quoted and each inner quote
    // doubled.
    FixtureRecord unnamed = Trip("2028-02-29", "170", "180", 760, "品川 300, \"あ\"");
    // The seconds are not zero, to show that the statement drops them: 07:05:08 becomes 07:05.
    unnamed.time = QStringLiteral("07:05:08");
    const LedgerRows rows = Read({Trip("2026-10-14", "110", "110", 1340), Trip("2026-10-19", "110", "", 500), unnamed});
    // The ledger has one date and time per record, so both halves of a row repeat them, with a
    // two-digit year. A trip without an exit repeats its entry gate, and a gate without a name
    // reads NONE. Only the fee and the vehicle number fill the later columns; the others stay
    // empty.
    const std::string expected =
        "利用年月日（自）,時分（自）,利用年月日（至）,時分（至）,利用ＩＣ（自）,利用ＩＣ（至）,割引前料金,"
        "ＥＴＣ割引額,通行料金,車種,車両番号,ＥＴＣカード番号,備考\r\n"
        "26/10/14,12:00,26/10/14,12:00,港北料金所,桜坂料金所,,,1340,,,,\r\n"
        "26/10/19,12:00,26/10/19,12:00,港北料金所,港北料金所,,,500,,,,\r\n"
        "28/02/29,07:05,28/02/29,07:05,NONE,NONE,,,760,,\"品川 300, \"\"あ\"\"\",,\r\n";
    std::string expectedCp932;
    // The expected text is written as UTF-8 here and converted, because the export is in CP932.
    ASSERT_TRUE(cp932::FromUtf8(expected, expectedCp932));
    EXPECT_EQ(StatementCsvBytes(All(rows)), expectedCp932);
}

TEST_F(LedgerModelTest, RefusesWhatIsNoLedgerAndNeverWritesIt) {
    const QString newer = QString::fromStdString(dir / "newer.sqlite3");
    // The tables are the current ones and only the version number is higher, so the refusal can
    // come from that number alone.
    ASSERT_TRUE(WriteFixtureLedger(newer, {Trip("2026-10-14", "110", "120", 1)}, 2));
    const QString text = QString::fromStdString(dir / "notes.txt");
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    const QString empty = QString::fromStdString(dir / "other.sqlite3");
    ASSERT_TRUE(WriteFixtureLedger(empty, {}));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("drop"));
        db.setDatabaseName(empty);
        ASSERT_TRUE(db.open());
        // This leaves a valid SQLite file with the right version but no records table, so the
        // version alone must not be enough to accept it.
        QSqlQuery(db).exec(QStringLiteral("DROP TABLE records"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("drop"));

    const struct {
        QString path;
        LedgerSource::Problem problem;
    } kCases[] = {
        {newer, LedgerSource::Problem::Newer},
        {text, LedgerSource::Problem::NotALedger},
        {empty, LedgerSource::Problem::NotALedger},
        {QString::fromStdString(dir / "missing.sqlite3"), LedgerSource::Problem::Missing},
        {QString::fromStdString(dir.path()), LedgerSource::Problem::NotALedger},
    };
    for (const auto& c : kCases) {
        const std::string before = ReadFileBytes(c.path);
        const LedgerSource source = OpenLedgerFile(c.path, QStringLiteral("refuse"));
        EXPECT_EQ(source.problem, c.problem) << c.path.toStdString();
        EXPECT_FALSE(LedgerProblemText(source, false).isEmpty());
        // This matters for the three regular files; the missing path and the directory read as ""
        // both times.
        EXPECT_EQ(ReadFileBytes(c.path), before) << c.path.toStdString();
        // Opening a missing SQLite file for writing would create it, so its absence is checked
        // after each case.
        EXPECT_FALSE(QFile::exists(QString::fromStdString(dir / "missing.sqlite3")));
    }
}

}  // namespace
