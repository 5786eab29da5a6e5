#include "tests/ledger/ledger_testing.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>

namespace ledger_testing {

namespace {

template <typename Use>
void WithFile(const std::string& path, Use use) {
    static std::atomic<int> serial{0};
    const QString name = QString("ledger-testing-%1").arg(++serial);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(QString::fromStdString(path));
        if (db.open()) use(db);
        db.close();
    }
    // Qt wants no handle left on a connection when it is removed, so the inner block ends db
    // first.
    QSqlDatabase::removeDatabase(name);
}

}  // namespace

LedgerRecord Trip(const std::string& date, const std::string& time) {
    LedgerRecord r;
    r.date = date;
    r.time = time;
    r.entryRoute = "110";
    r.entryGate = "211";
    r.exitRoute = "120";
    r.exitGate = "305";
    r.fee = 1350;
    r.entryRouteName = "東浜自動車道";
    r.entryGateName = "港北料金所";
    r.frame.assign(27, 0x5a);
    r.readAt = "2026-12-16T06:00:00Z";
    r.device = "/dev/ttyUSB0";
    return r;
}

LedgerRecord NumberedTrip(int i) {
    char date[32];
    char time[32];
    // Minutes run first, then months, then days: 1441 gives 2010-02-01 00:01 and 17280 gives
    // 2010-01-02 00:00. Days stop at 28, so each month has them.
    std::snprintf(date, sizeof date, "20%02d-%02d-%02d", 10 + i / 100000, 1 + (i / 1440) % 12, 1 + (i / 17280) % 28);
    std::snprintf(time, sizeof time, "%02d:%02d:00", (i / 60) % 24, i % 60);
    return Trip(date, time);
}

std::vector<LedgerRecord> Trips(int first, int count) {
    std::vector<LedgerRecord> trips;
    for (int i = first; i < first + count; ++i) trips.push_back(NumberedTrip(i));
    return trips;
}

void Sql(const std::string& path, std::initializer_list<const char*> statements) {
    WithFile(path, [&](QSqlDatabase& db) {
        // A failed statement does not stop the ones after it.
        for (const char* statement : statements) QSqlQuery(db).exec(statement);
    });
}

std::string Value(const std::string& path, const std::string& query) {
    std::string value;
    WithFile(path, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        if (q.exec(QString::fromStdString(query)) && q.next()) value = q.value(0).toString().toStdString();
    });
    return value;
}

std::string Pragma(const std::string& path, const std::string& name) { return Value(path, "PRAGMA " + name); }

// The leading 0 turns a failed query's "" into 0, as before the table exists; "030" still reads as
// decimal 30.
int Count(const std::string& path) { return std::stoi("0" + Value(path, "SELECT count(*) FROM records")); }

std::string Bytes(const std::string& path) {
    struct stat status {};
    // Checked before opening, because opening a FIFO to read would wait for a writer.
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return "";
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return "";
    return file.readAll().toStdString();
}

}  // namespace ledger_testing
