// The ledger's records as read, named, filtered, sorted, totalled and
// exported, on small fixed ledgers.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cstdio>

#include "database/route_gate_names.h"
#include "history/record_table.h"
#include "ledger/ledger_file.h"
#include "ledger_ui/export_places.h"
#include "ledger_ui/gate_naming.h"
#include "ledger_ui/ledger_exports.h"
#include "ledger_ui/ledger_filter.h"
#include "ledger_ui/ledger_source.h"
#include "ledger_ui/ledger_summary.h"
#include "ledger_ui/ledger_table_model.h"
#include "platform/codepage/cp932.h"
#include "simunit/card.h"
#include "simunit/frame_encoder.h"
#include "tests/ledger_ui/fixture_ledger.h"
#include "tests/support/temp_dir.h"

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

// A fixed ledger opened as the window opens it, named by the sample
// database or by nothing.
struct Opened {
    LedgerSource source;
    std::unique_ptr<NameBook> names = std::make_unique<NameBook>();
    LedgerQueries& Queries() { return *source.queries; }
    RecordStream All(RecordSort sort = {}) { return {source.queries.get(), {}, sort, names.get()}; }
    std::vector<ShownTotal> Totals(TotalsBy by) {
        std::vector<ShownTotal> totals;
        EXPECT_TRUE(NamedTotals(*source.queries, {}, by, *names, totals));
        return totals;
    }
    std::string Bytes(bool (*make)(const RecordStream&, std::string&, std::string&)) {
        std::string bytes;
        std::string error;
        EXPECT_TRUE(make(All(), bytes, error)) << error;
        return bytes;
    }
};

class LedgerModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        ASSERT_TRUE(dir.ok());
    }

    std::unique_ptr<Opened> Read(const std::vector<FixtureRecord>& records, bool withDatabase = true) {
        const QString path = QString::fromStdString(dir / ("ledger" + std::to_string(++files) + ".sqlite3"));
        EXPECT_TRUE(WriteFixtureLedger(path, records));
        auto opened = std::make_unique<Opened>();
        opened->source = OpenLedgerFileSource(path.toStdString());
        EXPECT_TRUE(opened->source.ok()) << LedgerFailureMessage(opened->source.failure, false);
        if (withDatabase) {
            EXPECT_TRUE(opened->names->LoadDatabase(kSamples + QStringLiteral("/etcdatabase.csv")));
        }
        return opened;
    }

    test_support::TempDir dir;
    int files = 0;
};

TEST_F(LedgerModelTest, TotalsByMonthAndRoadAcrossMonthEndsAndALeapDay) {
    const auto ledger = Read({
        Trip("2026-10-31", "110", "120", 1000),
        Trip("2026-11-01", "110", "", 500),  // entry equals exit: counts at 110 as its exit
        Trip("2026-12-31", "120", "110", 300),
        Trip("2027-01-01", "130", "110", 200),
        Trip("2028-02-29", "130", "140", 70),
    });
    const std::vector<ShownTotal> months = ledger->Totals(TotalsBy::Month);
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

    const std::vector<ShownTotal> entry = ledger->Totals(TotalsBy::EntryRoad);
    ASSERT_EQ(entry.size(), 3u);
    EXPECT_EQ(entry[0].key, QStringLiteral("110"));
    EXPECT_EQ(entry[0].name, QStringLiteral("東浜自動車道"));
    EXPECT_EQ(entry[0].count, 2);
    EXPECT_EQ(entry[0].fee, 1500);
    EXPECT_EQ(entry[2].key, QStringLiteral("130"));
    EXPECT_EQ(entry[2].fee, 270);

    const std::vector<ShownTotal> exit = ledger->Totals(TotalsBy::ExitRoad);
    ASSERT_EQ(exit.size(), 3u);
    EXPECT_EQ(exit[0].key, QStringLiteral("110"));
    EXPECT_EQ(exit[0].count, 3);
    EXPECT_EQ(exit[0].fee, 1000);  // 500 + 300 + 200
    EXPECT_EQ(exit[2].key, QStringLiteral("140"));
    EXPECT_EQ(exit[2].name, QStringLiteral("南岬有料道路"));

    LedgerTotal all;
    ASSERT_TRUE(ledger->Queries().Total({}, all));
    EXPECT_EQ(all.count, 5);
    EXPECT_EQ(all.fee, 2070);
}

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
        EXPECT_EQ(parsed.value_or(QDate()), c.expected) << c.text;
    }

    const auto ledger = Read({Trip("2028-02-28", "110", "120", 1), Trip("2028-02-29", "110", "120", 2),
                              Trip("2028-03-01", "110", "120", 4), Trip("2026-10-31", "110", "120", 8),
                              Trip("2026-11-01", "110", "120", 16)});
    LedgerTableModel model;
    model.SetSource(ledger->source.queries.get(), ledger->names.get());
    const struct {
        const char* from;
        const char* to;
        qint64 fee;
    } kPeriods[] = {{"2028-02", "2028-02", 3}, {"2028-02-29", "2028-03", 6}, {"2026-10", "2026-10", 8},
                    {"2026-11-01", "2026-11-01", 16}, {"2026-10-31", "2028-02-28", 25}};
    for (const auto& p : kPeriods) {
        LedgerFilter filter;
        filter.from = *ParsePeriodDate(QString::fromUtf8(p.from), false);
        filter.to = *ParsePeriodDate(QString::fromUtf8(p.to), true);
        model.SetFilter(filter);
        EXPECT_EQ(model.ShownTotal().fee, p.fee) << p.from << " " << p.to;
    }
    EXPECT_EQ(LastMonth(QDate(2027, 1, 15)), std::make_pair(QDate(2026, 12, 1), QDate(2026, 12, 31)));
    EXPECT_EQ(ThisMonth(QDate(2028, 2, 10)), std::make_pair(QDate(2028, 2, 1), QDate(2028, 2, 29)));
}

TEST_F(LedgerModelTest, NamesComeFromTheDatabaseThenTheStoredNameThenNone) {
    FixtureRecord known = Trip("2026-10-14", "110", "110", 100);  // 110/211 and 110/214 are in the database
    known.entryRouteName = QStringLiteral("旧路線");
    known.entryGateName = QStringLiteral("旧料金所");
    FixtureRecord storedOnly = Trip("2026-10-15", "170", "", 100);  // 170/211 is not
    storedOnly.entryRouteName = QStringLiteral("記録時の路線");
    storedOnly.entryGateName = QStringLiteral("記録時の料金所");
    const FixtureRecord unknown = Trip("2026-10-16", "170", "180", 100);

    const auto named = Read({known, storedOnly, unknown});
    LedgerTableModel model;
    model.SetSource(named->source.queries.get(), named->names.get());
    ASSERT_EQ(model.rowCount(), 3);
    const auto text = [&](int row, int column) { return model.index(row, column).data().toString(); };
    EXPECT_EQ(model.EntryNames(*model.RecordAt(0)).route, QStringLiteral("東浜自動車道"));
    EXPECT_EQ(text(0, LedgerTableModel::EntryGate), QStringLiteral("港北料金所 (211)"));
    EXPECT_EQ(text(1, LedgerTableModel::EntryRoute), QStringLiteral("記録時の路線 (170)"));
    EXPECT_EQ(text(1, LedgerTableModel::EntryGate), QStringLiteral("記録時の料金所 (211)"));
    EXPECT_EQ(text(1, LedgerTableModel::ExitRoute), QString());  // no exit: no name at all
    EXPECT_EQ(text(2, LedgerTableModel::EntryRoute), QStringLiteral("NONE (170)"));
    EXPECT_EQ(text(2, LedgerTableModel::ExitGate), QStringLiteral("NONE (214)"));

    // Without a database the stored names stand.
    const auto stored = Read({known}, false);
    model.SetSource(stored->source.queries.get(), stored->names.get());
    EXPECT_EQ(model.EntryNames(*model.RecordAt(0)).route, QStringLiteral("旧路線"));
    EXPECT_EQ(model.ExitNames(*model.RecordAt(0)).route, QStringLiteral("NONE"));
}

TEST_F(LedgerModelTest, SearchesNamesAndNumbersAndSortsEveryColumn) {
    const auto ledger = Read({Trip("2026-10-14", "110", "120", 300, "B"), Trip("2026-10-13", "150", "005", 100, "A"),
                              Trip("2026-10-15", "120", "", 200, "A")});
    LedgerTableModel model;
    model.SetSource(ledger->source.queries.get(), ledger->names.get());
    const struct {
        const char* text;
        const char* vehicle;
        int count;
    } kSearches[] = {{"110", "", 1}, {"5", "", 1},    {"005", "", 1}, {"北嶺", "", 2},
                     {"料金所", "", 3}, {"120", "A", 1}, {"", "B", 1},   {"nothing", "", 0}};
    for (const auto& s : kSearches) {
        LedgerFilter filter;
        filter.text = QString::fromUtf8(s.text);
        if (s.vehicle[0] != '\0') filter.vehicle = QString::fromUtf8(s.vehicle);
        model.SetFilter(filter);
        EXPECT_EQ(model.rowCount(), s.count) << s.text << " " << s.vehicle;
    }
    model.SetFilter({});
    const auto column = [&](int c) {
        QStringList texts;
        for (int r = 0; r < model.rowCount(); ++r) texts << model.index(r, c).data().toString();
        return texts.join(QLatin1Char('|'));
    };
    model.sort(LedgerTableModel::Fee, Qt::DescendingOrder);
    EXPECT_EQ(column(LedgerTableModel::Fee), QStringLiteral("300円|200円|100円"));
    model.sort(LedgerTableModel::Date, Qt::AscendingOrder);
    EXPECT_EQ(column(LedgerTableModel::Date), QStringLiteral("2026-10-13|2026-10-14|2026-10-15"));
    model.sort(LedgerTableModel::Vehicle, Qt::AscendingOrder);  // ties go by date and time
    EXPECT_EQ(column(LedgerTableModel::Date), QStringLiteral("2026-10-13|2026-10-15|2026-10-14"));
    // Places sort by their codes; a barrier gate's exit is its entry.
    model.sort(LedgerTableModel::ExitRoute, Qt::AscendingOrder);
    EXPECT_EQ(column(LedgerTableModel::Date), QStringLiteral("2026-10-13|2026-10-15|2026-10-14"));
    EXPECT_EQ(column(LedgerTableModel::ExitRoute).section(QLatin1Char('|'), 1, 1), QString());
    model.sort(LedgerTableModel::ExitGate, Qt::DescendingOrder);
    EXPECT_EQ(column(LedgerTableModel::Date), QStringLiteral("2026-10-14|2026-10-15|2026-10-13"));
    // Back to date and time order, whatever order the records were read in.
    model.sort(-1);
    EXPECT_EQ(column(LedgerTableModel::Date), QStringLiteral("2026-10-13|2026-10-14|2026-10-15"));
}

// Records read out of date order (a card read after a later one) list and
// export in date and time order, then in the order read; only the pages
// around what is asked for are held.
TEST_F(LedgerModelTest, ListsAndExportsInDateOrderAndHoldsOnlyItsPages) {
    std::vector<FixtureRecord> records;
    for (int i = 0; i < 3000; ++i) {
        // Newest first, and two trips in each second (different entries).
        FixtureRecord r = Trip("2026-01-01", i % 2 == 0 ? "110" : "120", "130", i);
        r.date = QDate(2026, 1, 1).addDays(1499 - i / 2).toString(Qt::ISODate);
        records.push_back(r);
    }
    const auto ledger = Read(records);
    LedgerTableModel model;
    model.SetSource(ledger->source.queries.get(), ledger->names.get());
    // A page at first; the rest once counted.
    EXPECT_EQ(model.rowCount(), LedgerTableModel::kPageRows);
    EXPECT_FALSE(model.Counted());
    model.CountNow();
    ASSERT_EQ(model.rowCount(), 3000);
    QString previous;
    for (int row = 0; row < model.rowCount(); row += 7) {
        const QString date = model.index(row, LedgerTableModel::Date).data().toString();
        EXPECT_LE(previous, date) << row;
        previous = date;
    }
    // The same second: the one read first (the 110 entry) comes first.
    EXPECT_TRUE(model.index(0, LedgerTableModel::EntryRoute).data().toString().endsWith(QStringLiteral("(110)")));
    EXPECT_TRUE(model.index(1, LedgerTableModel::EntryRoute).data().toString().endsWith(QStringLiteral("(120)")));
    EXPECT_EQ(model.index(2999, LedgerTableModel::Date).data().toString(), QStringLiteral("2030-02-08"));
    EXPECT_LE(model.HeldRows(), LedgerTableModel::kPagesKept * LedgerTableModel::kPageRows);

    std::string bytes;
    std::string error;
    ASSERT_TRUE(StatementCsvBytes(ledger->All(), bytes, error)) << error;
    const std::string text = cp932::ToUtf8(bytes);
    EXPECT_EQ(text.find("26/01/01,12:00,26/01/01,12:00,港北料金所"), text.find("\r\n") + 2);
    EXPECT_LT(text.find("26/01/02,"), text.find("26/01/03,"));
    EXPECT_LT(text.find("26/01/03,"), text.find("30/02/08,"));
}

TEST_F(LedgerModelTest, TollvueCsvIsTheWindowsSaveOfTheSameCard) {
    const std::string card = kSamples.toStdString() + "/card.txt";
    RouteGateNames names;
    std::FILE* database = std::fopen((kSamples + QStringLiteral("/etcdatabase.csv")).toLocal8Bit().constData(), "rb");
    ASSERT_NE(database, nullptr);
    ASSERT_TRUE(names.Load(database, [](int) {}));
    std::fclose(database);
    RecordTable window(names);
    for (const simunit::CardRecord& record : simunit::LoadCardFile(card).card.records) {
        window.AddHistoryFrame(simunit::EncodeHistoryFrame(record).data());
    }
    ASSERT_EQ(window.Count(), 12);

    // The ledger lists in date order; the window in the order read, which
    // for the sample card is the same.
    const auto ledger = Read(SampleCardRecords(card));
    EXPECT_EQ(ledger->Bytes(TollvueCsvBytes), window.CsvFile());
}

TEST_F(LedgerModelTest, StatementCsvBytes) {
    FixtureRecord unnamed = Trip("2028-02-29", "170", "180", 760, "品川 300, \"あ\"");
    unnamed.time = QStringLiteral("07:05:08");
    const auto ledger = Read({Trip("2026-10-14", "110", "110", 1340), Trip("2026-10-19", "110", "", 500), unnamed});
    // Today's fifteen fields: no rebate, the whole fee paid later.
    const std::string current =
        "利用年月日（自）,時分（自）,利用年月日（至）,時分（至）,利用ＩＣ（自）,利用ＩＣ（至）,割引前料金,"
        "ＥＴＣ割引額,通行料金,還元額適用料金,後納料金,車種,車両番号,ＥＴＣカード番号,備考\r\n"
        "26/10/14,12:00,26/10/14,12:00,港北料金所,桜坂料金所,,,1340,0,1340,,,,\r\n"
        "26/10/19,12:00,26/10/19,12:00,港北料金所,港北料金所,,,500,0,500,,,,\r\n"
        "28/02/29,07:05,28/02/29,07:05,NONE,NONE,,,760,0,760,,\"品川 300, \"\"あ\"\"\",,\r\n";
    std::string currentCp932;
    ASSERT_TRUE(cp932::FromUtf8(current, currentCp932));
    EXPECT_EQ(ledger->Bytes(StatementCsvBytes), currentCp932);
    // The thirteen fields of before, for the tools that still want them.
    const std::string expected =
        "利用年月日（自）,時分（自）,利用年月日（至）,時分（至）,利用ＩＣ（自）,利用ＩＣ（至）,割引前料金,"
        "ＥＴＣ割引額,通行料金,車種,車両番号,ＥＴＣカード番号,備考\r\n"
        "26/10/14,12:00,26/10/14,12:00,港北料金所,桜坂料金所,,,1340,,,,\r\n"
        "26/10/19,12:00,26/10/19,12:00,港北料金所,港北料金所,,,500,,,,\r\n"
        "28/02/29,07:05,28/02/29,07:05,NONE,NONE,,,760,,\"品川 300, \"\"あ\"\"\",,\r\n";
    std::string expectedCp932;
    ASSERT_TRUE(cp932::FromUtf8(expected, expectedCp932));
    EXPECT_EQ(ledger->Bytes(Statement13CsvBytes), expectedCp932);
}

TEST_F(LedgerModelTest, RefusesWhatIsNoLedgerAndNeverWritesIt) {
    const QString newer = QString::fromStdString(dir / "newer.sqlite3");
    ASSERT_TRUE(WriteFixtureLedger(newer, {Trip("2026-10-14", "110", "120", 1)}, 99));
    const QString text = QString::fromStdString(dir / "notes.txt");
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    // Another program's database with a table of the same name.
    const QString other = QString::fromStdString(dir / "other.sqlite3");
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(other.toUtf8().constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 1; CREATE TABLE records(a, b)", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }

    const struct {
        QString path;
        LedgerProblem problem;
    } kCases[] = {
        {newer, LedgerProblem::NewerVersion},
        {text, LedgerProblem::NotLedger},
        {other, LedgerProblem::NotLedger},
        {QString::fromStdString(dir / "missing.sqlite3"), LedgerProblem::Missing},
        {QString::fromStdString(dir.path()), LedgerProblem::CannotOpen},
    };
    for (const auto& c : kCases) {
        const std::string before = ReadFileBytes(c.path);
        const LedgerSource source = OpenLedgerFileSource(c.path.toStdString());
        EXPECT_FALSE(source.ok());
        EXPECT_EQ(source.failure.problem, c.problem) << c.path.toStdString();
        EXPECT_FALSE(LedgerFailureMessage(source.failure, false).empty());
        EXPECT_EQ(ReadFileBytes(c.path), before) << c.path.toStdString();
        EXPECT_FALSE(QFile::exists(QString::fromStdString(dir / "missing.sqlite3")));
    }
}

// The database lines naming writes: the first line of the numbers replaced
// (the window reads the first), or one added; CR LF and code page 932 kept
// whatever the file had; what the database cannot hold refused.
TEST(GateNaming, ReplacesOrAddsTheLineTheWindowReads) {
    const auto cp = [](const char* utf8) { return cp932::FromUtf8Lossy(utf8); };
    const std::string sample = cp("東浜自動車道,港北料金所,110,211\r\n東浜自動車道,白砂料金所,110,212\r\n");
    const struct {
        const char* what;
        std::string database;
        int route, gate;
        const char* routeName;
        const char* gateName;
        NamingFault fault;
        std::string expected;  // when kept
    } kCases[] = {
        {"a new gate is added", sample, 170, 701, "北浜線", "西口料金所", NamingFault::None,
         sample + cp("北浜線,西口料金所,170,701\r\n")},
        {"a known one is replaced in place", sample, 110, 211, "東浜線", "港北本線料金所", NamingFault::None,
         cp("東浜線,港北本線料金所,110,211\r\n東浜自動車道,白砂料金所,110,212\r\n")},
        {"an empty database", "", 5, 7, "A", "B", NamingFault::None, "A,B,005,007\r\n"},
        {"LF lines come back as CR LF", "a,b,1,2\nc,d,3,4", 3, 4, "e", "f", NamingFault::None, "a,b,1,2\r\ne,f,003,004\r\n"},
        {"a comma", sample, 170, 701, "北浜, 支線", "西口", NamingFault::Comma, sample},
        {"not in code page 932", sample, 170, 701, "北浜線", "😀", NamingFault::NotInCodePage, sample},
        {"a control character", sample, 170, 701, "北浜\t線", "西口", NamingFault::Control, sample},
        {"an empty name", sample, 170, 701, "", "西口", NamingFault::Empty, sample},
    };
    for (const auto& c : kCases) {
        std::string database = c.database;
        EXPECT_EQ(NamePlace(database, c.route, c.gate, c.routeName, c.gateName), c.fault) << c.what;
        EXPECT_EQ(database, c.expected) << c.what;
    }
    std::string full;
    for (int i = 0; i < kDatabaseLines; ++i) full += "r,g,1," + std::to_string(i) + "\r\n";
    std::string database = full;
    EXPECT_EQ(NamePlace(database, 2, 1, "r", "g"), NamingFault::TooManyLines);
    EXPECT_EQ(NamePlace(database, 1, 5, "r2", "g2"), NamingFault::None) << "a line replaced still fits";

    // A road is named in each of its lines, and in nothing else.
    database = sample + cp("北嶺自動車道,北嶺本線料金所,120,301\r\n");
    NamingFault fault = NamingFault::None;
    ASSERT_TRUE(NameRoad(database, 110, "東浜線", fault));
    EXPECT_EQ(database, cp("東浜線,港北料金所,110,211\r\n東浜線,白砂料金所,110,212\r\n北嶺自動車道,北嶺本線料金所,120,301\r\n"));
    EXPECT_FALSE(NameRoad(database, 170, "北浜線", fault));
    EXPECT_EQ(fault, NamingFault::None);
    EXPECT_FALSE(NameRoad(database, 110, "東浜,線", fault));
    EXPECT_EQ(fault, NamingFault::Comma);
}

// Export dialogs suggest names that say what and when, and open where the
// last export went (the documents folder before any).
TEST(ExportPlaces, NamesSayWhatAndWhenAndTheLastFolderIsKept) {
    App();
    const struct {
        QDate from, to, first, last;
        const char* period;
    } kPeriods[] = {
        {QDate(2026, 10, 1), QDate(2026, 10, 31), {}, {}, "2026-10"},
        {QDate(2028, 2, 1), QDate(2028, 2, 29), {}, {}, "2028-02"},
        {QDate(2026, 10, 1), QDate(2026, 12, 31), {}, {}, "2026-10_2026-12"},
        {QDate(2026, 10, 5), QDate(2026, 10, 20), {}, {}, "2026-10-05_2026-10-20"},
        {{}, {}, QDate(2026, 9, 20), QDate(2026, 11, 19), "2026-09_2026-11"},
        {{}, {}, QDate(2026, 9, 20), QDate(2026, 9, 29), "2026-09"},
        {{}, {}, {}, {}, ""},
    };
    for (const auto& p : kPeriods) {
        EXPECT_EQ(PeriodName(p.from, p.to, p.first, p.last), QString::fromUtf8(p.period)) << p.period;
    }
    EXPECT_EQ(ExportFileName(QStringLiteral("利用明細"), QStringLiteral("2026-10"), QStringLiteral("csv")),
              QStringLiteral("利用明細_2026-10.csv"));
    EXPECT_EQ(ExportFileName(QStringLiteral("精算"), QString(), QStringLiteral("pdf")), QStringLiteral("精算.pdf"));

    test_support::TempDir dir;
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir / "config"));
    const QString first = ExportFolder();
    EXPECT_TRUE(QFileInfo(first).isDir()) << first.toStdString();
    RememberExportFolder(QString::fromStdString(dir / "claims.pdf"));
    EXPECT_EQ(ExportFolder(), QString::fromStdString(dir.path()));
    if (config.isNull()) {
        qunsetenv("XDG_CONFIG_HOME");
    } else {
        qputenv("XDG_CONFIG_HOME", config);
    }
}

}  // namespace
