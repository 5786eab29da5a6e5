#include "tests/ledger_ui/fixture_ledger.h"

#include <QFile>

#include <sqlite3.h>

#include "ledger/ledger_file.h"
#include "simunit/card.h"

namespace {

std::optional<std::string> Name(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    return text.toStdString();
}

}  // namespace

LedgerRecord LedgerRecordOf(const FixtureRecord& f) {
    LedgerRecord r;
    r.date = ParseIsoDate(f.date.toStdString()).value_or(std::chrono::year_month_day{});
    r.time = ParseIsoTime(f.time.toStdString()).value_or(std::chrono::seconds{0});
    r.entry = {f.entryRoute.toInt(), f.entryGate.toInt()};
    r.exit = f.exitRoute.isEmpty() ? r.entry : PlaceCode{f.exitRoute.toInt(), f.exitGate.toInt()};
    r.fee = f.fee;
    r.entryName = {Name(f.entryRouteName), Name(f.entryGateName)};
    if (!f.exitRoute.isEmpty()) r.exitName = {Name(f.exitRouteName), Name(f.exitGateName)};
    r.readAt = *ParseIsoInstant("2026-11-04T00:00:00Z");
    r.device = "test";
    r.vehicle = f.vehicle.toStdString();
    return r;
}

bool WriteFixtureLedger(const QString& path, const std::vector<FixtureRecord>& records, int userVersion) {
    std::vector<LedgerRecord> kept;
    for (const FixtureRecord& f : records) kept.push_back(LedgerRecordOf(f));
    {
        LedgerFile file;
        if (!file.Open(QFile::encodeName(path).toStdString()) || !file.Add(kept)) {
            qWarning("fixture ledger: %s", file.Failure().detail.c_str());
            return false;
        }
        if (userVersion < 0) return true;
        const std::string pragma = "PRAGMA user_version = " + std::to_string(userVersion);
        if (!file.Exec(pragma.c_str())) return false;
    }
    return true;
}

std::vector<FixtureRecord> SampleCardRecords(const std::string& cardPath) {
    std::vector<FixtureRecord> out;
    const simunit::CardParseResult card = simunit::LoadCardFile(cardPath);
    for (const simunit::CardRecord& r : card.card.records) {
        FixtureRecord f;
        f.date = QString::asprintf("%04d-%02d-%02d", r.year, r.month, r.day);
        f.time = QString::asprintf("%02d:%02d:%02d", r.hour, r.minute, r.second);
        // The card's codes are BCD: their hex digits are the decimal code.
        f.entryRoute = QString::asprintf("%03x", r.entryRoute);
        f.entryGate = QString::asprintf("%03x", r.entryGate);
        // The exit stays blank only when road and gate both match; another gate on the same road
        // is still an exit.
        if (r.entryRoute != r.exitRoute || r.entryGate != r.exitGate) {
            f.exitRoute = QString::asprintf("%03x", r.exitRoute);
            f.exitGate = QString::asprintf("%03x", r.exitGate);
        }
        f.fee = r.fee;
        out.push_back(f);
    }
    return out;
}

std::string ReadFileBytes(const QString& path) {
    QFile file(path);
    // An unreadable path, such as a missing file or a directory, gives the same result as an empty
    // file.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}
