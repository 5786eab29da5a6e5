// tollvue-bench-ledger: the ledger's figures, each beside a reference taken
// in the same run. Adding a record to a large ledger beside adding it to a
// small one; importing a saved list of 100,000 records; sending 10,000
// records to the PostgreSQL server named by PGHOST (tools/pg-cluster).
#include <QCoreApplication>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ledger/fleet_sync.h"
#include "ledger/ledger_file.h"
#include "ledger/saved_list.h"
#include "platform/codepage/cp932.h"
#include "tests/ledger/ledger_testing.h"
#include "tests/support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A different date and minute for every i, the rest as the ledger tests
// keep it.
LedgerRecord Trip(int i) {
    // The index counts minutes, in months of 28 days so that each date exists: 1440 a day, 40320 a
    // month, 483840 a year. For i = 200000 the month is 1 + 4 = 5, the day 1 + 138 % 28 = 27 and
    // the time 21:20, so 2010-05-27 21:20.
    char date[16];
    char time[16];
    std::snprintf(date, sizeof date, "20%02d-%02d-%02d", 10 + i / 483840, 1 + (i / 40320) % 12, 1 + (i / 1440) % 28);
    std::snprintf(time, sizeof time, "%02d:%02d:00", (i / 60) % 24, i % 60);
    return ledger_testing::Trip(date, time);
}

// Adds records 0 to count - 1 in batches of 10,000, which keeps the fill quick and the memory
// bounded. The test for the last index flushes a shorter final batch, so a count of 100 makes one
// call of 100 records; a count of 0 adds nothing.
void Fill(LedgerFile& file, int count) {
    std::vector<LedgerRecord> batch;
    for (int i = 0; i < count; ++i) {
        batch.push_back(Trip(i));
        if (batch.size() == 10000 || i + 1 == count) {
            file.Add(batch, "");
            batch.clear();
        }
    }
}

// The median time of adding one new record, each in a transaction of its
// own as the writer commits it.
double MedianAdd(LedgerFile& file, int first, int times) {
    std::vector<double> seconds;
    for (int i = 0; i < times; ++i) {
        // Built before the clock starts, so that only the add is timed.
        const std::vector<LedgerRecord> one = {Trip(first + i)};
        const auto start = Clock::now();
        file.Add(one, "");
        seconds.push_back(Seconds(Clock::now() - start));
    }
    std::sort(seconds.begin(), seconds.end());
    // For an even number of times this is the upper of the two middle values: with 40, index 20.
    // The number of times must be at least 1.
    return seconds[seconds.size() / 2];
}

// The column widths are those of the heading that main prints, so the two have to change together.
void Row(const char* measure, const std::string& value, const std::string& reference, const std::string& ratio,
         const char* target, const char* met) {
    std::printf("%-50s | %14s | %22s | %10s | %-10s | %s\n", measure, value.c_str(), reference.c_str(), ratio.c_str(),
                target, met);
}

std::string Format(double value, int decimals, const char* unit) {
    return (QString::number(value, 'f', decimals) + unit).toStdString();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    test_support::TempDir folder;
    std::printf("%-50s | %14s | %22s | %10s | %-10s | %s\n", "measure", "Tollvue", "reference", "ratio", "target",
                "met?");

    {
        LedgerFile large("large");
        LedgerFile small("small");
        large.Open(QString::fromStdString(folder / "large.sqlite3"));
        small.Open(QString::fromStdString(folder / "small.sqlite3"));
        Fill(large, 100000);
        Fill(small, 100);
        // Taken in turns, so that both see the same disk and load.
        double largeAdd = 0;
        double smallAdd = 0;
        for (int round = 0; round < 5; ++round) {
            // Starts well above the 0 to 99,999 that Fill used and moves on by 40 each round, so
            // every timed add brings a record the ledger does not hold yet. The last round takes
            // 200160 to 200199.
            largeAdd += MedianAdd(large, 200000 + round * 40, 40);
            smallAdd += MedianAdd(small, 200000 + round * 40, 40);
        }
        // Both sums hold five medians, so their ratio is that of the averages; the division by 5
        // below matters only for the printed times.
        const double ratio = largeAdd / smallAdd;
        Row("add one record, 100,000-record ledger, median", Format(largeAdd / 5 * 1e6, 0, " µs"),
            Format(smallAdd / 5 * 1e6, 0, " µs at 100 records"), Format(ratio, 2, " ×"), "≤ 2 ×",
            ratio <= 2 ? "yes" : "NO");
    }

    {
        std::string list = cp932::FromUtf8Lossy(
            "日付,時間,(入口)路線名称,(入口)路線番号,(入口)料金所名称,(入口)料金所番号,"
            "(出口)路線名称,(出口)路線番号,(出口)料金所名称,(出口)料金所番号,料金\r\n");
        // The list is built in full before the clock starts. The slices rely on dates as
        // YYYY-MM-DD and times as HH:MM:SS: 2010-05-27 becomes 2010年05月27日.
        for (int i = 0; i < 100000; ++i) {
            const LedgerRecord r = Trip(i);
            list += cp932::FromUtf8Lossy(r.date.substr(0, 4) + "年" + r.date.substr(5, 2) + "月" + r.date.substr(8, 2) +
                                         "日," + r.time.substr(0, 2) + "時" + r.time.substr(3, 2) + "分" +
                                         r.time.substr(6, 2) + "秒,東浜自動車道,110,港北料金所,211,,120,,305,1350\r\n");
        }
        // The total covers parsing, opening a new ledger and adding the records. The reading after
        // the parse gives the reference, so the difference between the two is the cost of the
        // ledger file.
        const auto start = Clock::now();
        const SavedList parsed = ParseSavedList(list, "import:bench.csv", "2026-12-16T06:00:00Z");
        const auto parsedAt = Clock::now();
        LedgerFile file("import");
        file.Open(QString::fromStdString(folder / "import.sqlite3"));
        file.Add(parsed.records, "");
        const double total = Seconds(Clock::now() - start);
        // The ratio column carries records per second here, as there is no second program to
        // compare with.
        Row("import a saved list of 100,000 records", Format(total, 2, " s"),
            Format(Seconds(parsedAt - start), 2, " s parsing alone"),
            Format(static_cast<double>(parsed.records.size()) / total, 0, " /s"), "-", "");
    }

    // Without a server the row still appears and the run counts as a success.
    if (std::getenv("PGHOST") == nullptr) {
        Row("sync 10,000 records to the local server", "no server", "PGHOST unset", "-", "-", "");
        return 0;
    }
    {
        // The time in milliseconds keeps the database of one run apart from that of another.
        const QString database = QString("tollvue_bench_%1").arg(QDateTime::currentMSecsSinceEpoch());
        {
            // The handle lives in a block of its own because Qt wants no QSqlDatabase object left
            // on a connection when removeDatabase is called.
            QSqlDatabase admin = QSqlDatabase::addDatabase("QPSQL", "admin");
            if (admin.open()) QSqlQuery(admin).exec("CREATE DATABASE " + database);
            admin.close();
        }
        QSqlDatabase::removeDatabase("admin");
        LedgerFile file("sync");
        file.Open(QString::fromStdString(folder / "sync.sqlite3"));
        Fill(file, 10000);
        auto start = Clock::now();
        const SyncResult first = SyncLedger(file, "dbname=" + database, "bench-sync");
        const double sendAll = Seconds(Clock::now() - start);
        // The second sync runs over the same unchanged ledger, so it times finding out that
        // nothing is left to send. The row passes only if the first sent all 10,000 and this one
        // none.
        start = Clock::now();
        const SyncResult again = SyncLedger(file, "dbname=" + database, "bench-sync");
        const double nothing = Seconds(Clock::now() - start);
        Row("sync 10,000 records to the local server", Format(sendAll, 2, " s"),
            Format(nothing, 3, " s with none to send"), Format(first.sent / sendAll, 0, " /s"), "-",
            first.sent == 10000 && again.sent == 0 ? "" : "FAILED");
        {
            QSqlDatabase admin = QSqlDatabase::addDatabase("QPSQL", "admin");
            // PostgreSQL refuses to drop a database that still has sessions; FORCE ends them
            // first.
            if (admin.open()) QSqlQuery(admin).exec("DROP DATABASE " + database + " WITH (FORCE)");
            admin.close();
        }
        QSqlDatabase::removeDatabase("admin");
    }
    return 0;
}
