/*
 * Times four jobs of the ledger window on one generated SQLite ledger, each beside a plainer way
 * to the same result. The ledger is written once, and each figure is the median of repeated runs
 * over it. Opening reads the file anew in every run, while filtering, the monthly summary and the
 * export share one model filled beforehand. That model's filter has to be cleared between the
 * filtering and the two jobs after it, or these would see only part of the records.
 */
#include "bench/ledger_measures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>

#include <algorithm>
#include <cstdlib>

#include "ledger/ledger_schema.h"
#include "ledger_ui/ledger_exports.h"
#include "ledger_ui/ledger_source.h"
#include "ledger_ui/ledger_window.h"

namespace bench {
namespace {

// The measures' names and the error message spell this number out, so they must change with it.
constexpr int kRecords = 100000;
constexpr int kRepetitions = 5;

// Takes a copy because it sorts. No values give -1; five give the third smallest, so one slow run
// does not move the figure.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

template <typename Work>
double MedianMicroseconds(Work work) {
    std::vector<double> times;
    for (int i = 0; i < kRepetitions; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1000.0);
    }
    return Median(times);
}

// Every step is chained through `ok`, so the first failure skips the remaining work and becomes
// the result, while the connection is still closed and removed.
bool WriteLedger(const QString& path) {
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-write"));
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery query(db);
        for (const auto& step : ledger_schema::Steps()) {
            for (const char* statement : step) ok = ok && query.exec(QString::fromUtf8(statement));
        }
        ok = ok && query.exec(QStringLiteral("PRAGMA user_version = %1").arg(ledger_schema::kVersion)) && db.transaction();
        ok = ok && query.prepare(QStringLiteral(
                       "INSERT INTO records (date, time, entry_route, entry_gate, exit_route, exit_gate, fee, read_at)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?, '2026-11-04T00:00:00Z')"));
        static const char* const kPlaces[][2] = {{"110", "211"}, {"110", "214"}, {"120", "301"}, {"130", "401"},
                                                 {"140", "501"}, {"150", "601"}, {"170", "701"}};
        for (int i = 0; ok && i < kRecords; ++i) {
            // The entry changes with every record and the exit with every seventh, so all 49 pairs
            // come up before they repeat. Record 10 enters at index 3 (130, 401) and leaves at
            // index 1 (110, 214).
            const auto& entry = kPlaces[i % 7];
            const auto& exit = kPlaces[(i / 7) % 7];
            // Gives 27 records a day, so 100,000 of them reach 3,703 days past the start, into
            // February 2026. Within a day the times differ: an hour that returns after 24 records
            // has another minute.
            query.bindValue(0, QDate(2016, 1, 1).addDays(i / 27).toString(Qt::ISODate));
            query.bindValue(1, QStringLiteral("%1:%2:00").arg(i % 24, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0')));
            query.bindValue(2, QString::fromLatin1(entry[0]));
            query.bindValue(3, QString::fromLatin1(entry[1]));
            query.bindValue(4, QString::fromLatin1(exit[0]));
            query.bindValue(5, QString::fromLatin1(exit[1]));
            // Fees run from 100 to 490 in steps of 10.
            query.bindValue(6, 100 + (i % 40) * 10);
            ok = query.exec();
        }
        ok = ok && db.commit();
        // Releases the prepared statement before its connection closes.
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-write"));
    return ok;
}

// Yields empty rows if the file cannot be opened. The source holds a database handle, so it has to
// go out of scope before the connection is removed.
LedgerRows ReadAll(const QString& path) {
    LedgerRows rows;
    {
        LedgerSource source = OpenLedgerFile(path, QStringLiteral("bench-read"));
        if (source.ok()) rows = ReadLedgerRows(source.database, {}, std::make_shared<NameBook>());
        source.database.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-read"));
    return rows;
}

// Until the view's rows have been painted once.
void ShowAndPaint(QWidget& window, QTableView& view) {
    window.show();
    // repaint paints at once instead of queueing an update, so the painting falls inside the
    // caller's timing.
    view.viewport()->repaint();
    QApplication::processEvents();
}

// The same query through the sqlite3 shell, its output to a file.
double ShellMicroseconds(const QString& path, const char* options, const char* sql, const QString& out) {
    // The shell quoting sets the limits: neither path may contain a single quote, nor the SQL a
    // double one. The time includes starting the shell and sqlite3 and opening the ledger.
    const std::string command = "sqlite3 " + std::string(options) + " '" + path.toStdString() + "' \"" + sql + "\" > '" +
                                out.toStdString() + "'";
    return MedianMicroseconds([&] {
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "... %s failed\n", command.c_str());
    });
}

}  // namespace

std::vector<MicroResult> RunLedgerParts(const std::string& folder) {
    // Without an X display Qt draws into memory, so the window measures run there too.
    if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv, so they must live as long as it does; the
    // application itself is never deleted.
    static int argc = 1;
    static char name[] = "tollvue-bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;

    const QString path = QString::fromStdString(folder) + QStringLiteral("/ledger.sqlite3");
    std::vector<MicroResult> results;
    if (!WriteLedger(path)) {
        std::fprintf(stderr, "... the 100,000-record ledger could not be written\n");
        return results;
    }

    MicroResult open{"ledger window, 100,000 records, opened to its first painted rows", 0, 0,
                     "plain QTableView, same model"};
    open.tollvueMicroseconds = MedianMicroseconds([&] {
        // Reading the file is part of the measure, here and in the reference, so the two differ in
        // the window alone. The window must have a table view named "records", as the result is
        // dereferenced unchecked.
        LedgerWindow window(ReadAll(path), path);
        ShowAndPaint(window, *window.findChild<QTableView*>(QStringLiteral("records")));
    });
    open.referenceMicroseconds = MedianMicroseconds([&] {
        LedgerTableModel model;
        model.SetRows(ReadAll(path));
        QTableView view;
        view.setModel(&model);
        view.resize(1000, 640);
        ShowAndPaint(view, view);
    });
    results.push_back(open);

    LedgerTableModel model;
    model.SetRows(ReadAll(path));
    MicroResult filter{"ledger, re-filtering 100,000 records by a road", 0, 0, "the same filter in SQLite"};
    filter.tollvueMicroseconds = MedianMicroseconds([&] {
        LedgerFilter byRoad;
        byRoad.text = QStringLiteral("130");
        model.SetFilter(byRoad);
    });
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-query"));
        db.setDatabaseName(path);
        db.open();
        filter.referenceMicroseconds = MedianMicroseconds([&] {
            QSqlQuery query(db);
            query.setForwardOnly(true);
            query.exec(QStringLiteral("SELECT id FROM records WHERE entry_route = '130' OR entry_gate = '130'"
                                      " OR exit_route = '130' OR exit_gate = '130'"));
            // SQLite finds rows as they are asked for, so the query has to be stepped to its end
            // for the whole search to be timed.
            while (query.next()) {
            }
        });
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-query"));
    results.push_back(filter);

    // The road filter is still set from the measure before; the summary and the export need all
    // the records, as their references read the whole table.
    model.SetFilter({});
    const QString scratch = QString::fromStdString(folder) + QStringLiteral("/shell.out");
    MicroResult months{"ledger, monthly summary of 100,000 records", 0, 0, "sqlite3 shell GROUP BY"};
    months.tollvueMicroseconds = MedianMicroseconds([&] { (void)TotalsByMonth(model.Shown()); });
    months.referenceMicroseconds = ShellMicroseconds(
        path, "", "SELECT substr(date, 1, 7), count(*), sum(fee) FROM records GROUP BY 1", scratch);
    results.push_back(months);

    const QString csv = QString::fromStdString(folder) + QStringLiteral("/export.csv");
    MicroResult exported{"ledger, statement CSV export of 100,000 records", 0, 0, "sqlite3 -csv shell"};
    // Covers both building the bytes and writing them, as the shell's run does.
    exported.tollvueMicroseconds = MedianMicroseconds(
        [&] { WriteWholeFile(csv, QByteArray::fromStdString(StatementCsvBytes(model.Shown())), nullptr); });
    exported.referenceMicroseconds = ShellMicroseconds(
        path, "-csv", "SELECT date, time, entry_gate, exit_gate, fee, vehicle FROM records", scratch);
    results.push_back(exported);
    return results;
}

}  // namespace bench
