#include "tests/ledger/ledger_testing.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace ledger_testing {

namespace {

template <typename Use>
void WithFile(const std::string& path, Use use) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 5000);
        use(db);
    }
    sqlite3_close(db);
}

}  // namespace

LedgerRecord Trip(const std::string& date, const std::string& time) {
    LedgerRecord r;
    r.date = *ParseIsoDate(date);
    r.time = *ParseIsoTime(time);
    r.entry = {110, 211};
    r.exit = {120, 305};
    r.fee = 1350;
    r.entryName = {"東浜自動車道", "港北料金所"};
    r.frame.assign(kRecordBytes, 0x5a);
    r.readAt = *ParseIsoInstant("2026-12-16T06:00:00Z");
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
    WithFile(path, [&](sqlite3* db) {
        for (const char* statement : statements) sqlite3_exec(db, statement, nullptr, nullptr, nullptr);
    });
}

std::string Value(const std::string& path, const std::string& query) {
    std::string value;
    WithFile(path, [&](sqlite3* db) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, query.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            if (text != nullptr) value = text;
        }
        sqlite3_finalize(statement);
    });
    return value;
}

std::string Pragma(const std::string& path, const std::string& name) { return Value(path, "PRAGMA " + name); }

int Count(const std::string& path, const std::string& table) {
    return std::stoi("0" + Value(path, "SELECT count(*) FROM " + table));
}

std::string Bytes(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return "";
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

}  // namespace ledger_testing
