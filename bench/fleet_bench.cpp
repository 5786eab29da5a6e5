// tollvue-bench-fleet: the sync's figures against the server of PGHOST
// (tools/pg-cluster), each beside a reference taken in the same run: a
// backlog of 100,000 records beside loading the same rows with psql's
// \copy; 50 vehicles syncing 10,000 records each at once beside one
// vehicle syncing the same 500,000 rows; the monthly summary of 1,000,000
// records on the server beside psql -c of the same GROUP BY; tollvue-read
// --follow on a quiet line with the server configured beside one without.
#include <libpq-fe.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/child_process.h"
#include "bench/workload.h"
#include "ledger/fleet_sync.h"
#include "ledger/ledger_file.h"
#include "ledger/pg_queries.h"
#include "ledger/record_columns.h"
#include "ledger/selection_sql.h"
#include "simunit/pseudo_terminal.h"
#include "simunit/session_player.h"
#include "simunit/session_script.h"
#include "tests/fleet/fleet_testing.h"
#include "tests/support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;
using fleet_testing::TestDatabase;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void Row(const char* measure, const std::string& value, const std::string& reference, double ratio, double target,
         const std::string& note = "") {
    char ratioText[32];
    char targetText[32];
    std::snprintf(ratioText, sizeof ratioText, "%.2f ×", ratio);
    std::snprintf(targetText, sizeof targetText, "≤ %.1f ×", target);
    std::printf("%-56s | %10s | %-30s | %8s | %-8s | %s%s\n", measure, value.c_str(), reference.c_str(), ratioText,
                targetText, ratio <= target ? "yes" : "NO", note.c_str());
}

std::string Format(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", seconds);
    return text;
}

// The ledger's rows as psql's \copy reads CSV: NULL unquoted and empty,
// bytea in hex.
void WriteCsv(const std::string& path, const std::vector<LedgerRecord>& records) {
    std::ofstream out(path, std::ios::binary);
    static const char kHex[] = "0123456789abcdef";
    for (const LedgerRecord& record : records) {
        bool first = true;
        for (const RecordColumn& column : RecordColumns()) {
            if (!first) out << ',';
            first = false;
            const SqlValue value = column.get(record);
            if (const std::int64_t* number = value.Integer()) {
                out << *number;
            } else if (const std::string* text = value.Text()) {
                out << '"';
                for (const char ch : *text) out << (ch == '"' ? "\"\"" : std::string(1, ch));
                out << '"';
            } else if (const std::string* blob = value.BlobBytes()) {
                out << "\\x";
                for (const char ch : *blob) {
                    out << kHex[static_cast<unsigned char>(ch) >> 4] << kHex[static_cast<unsigned char>(ch) & 15];
                }
            }
        }
        out << '\n';
    }
}

double Sync(const std::string& ledger, const std::string& setting, std::int64_t& sent) {
    LedgerFile file;
    file.Open(ledger, LedgerFile::Mode::Existing);
    const auto start = Clock::now();
    const SyncReport report = SyncLedger(file, setting);
    const double took = Seconds(Clock::now() - start);
    if (report.outcome != SyncOutcome::Done) std::fprintf(stderr, "sync failed: %s\n", report.detail.c_str());
    sent = report.sent;
    return took;
}

void MakeLedger(const std::string& path, const std::vector<LedgerRecord>& records) {
    LedgerFile file;
    file.Open(path);
    file.Add(records);
}

constexpr auto kIdle = std::chrono::seconds(10);
const char* const kVehicle = "品川300あ1234";

// tollvue-read as its service runs it (--follow), on a line of its own,
// keeping its ledger and syncing to `service` ("" for no server).
class FollowingReader {
public:
    FollowingReader(const std::string& folder, const std::string& service) {
        mkdir((folder + "/config").c_str(), 0700);
        mkdir((folder + "/config/tollvue").c_str(), 0700);
        std::ofstream(folder + "/config/tollvue/tollvue.conf")
            << "[ledger]\nvehicle=" << kVehicle << "\n" << (service.empty() ? "" : "[sync]\nservice=" + service + "\n");
        const bench::Launch launch{TOLLVUE_READ,
                                   {"--port", line_.slavePath(), "--follow", "--ledger", "ledger.sqlite3", "--quiet"},
                                   folder,
                                   bench::EnvironmentWith({"XDG_CONFIG_HOME=" + folder + "/config", "LANG=C.UTF-8",
                                                           "LC_ALL=C.UTF-8"}),
                                   folder + "/reader.log"};
        if (!line_.ok() || !child_.Start(launch, error_)) std::fprintf(stderr, "tollvue-read: %s\n", error_.c_str());
    }

    // A card of `count` trips through to its history end.
    bool Play(int count) {
        const simunit::Card card{true, bench::MakeRecords(0, count)};
        std::vector<simunit::ScriptItem> script = simunit::BuildSessionScript(card, {});
        script.front().untilAnswered = true;
        simunit::PlayOptions options;
        options.resendTimeout = std::chrono::seconds(3);
        return simunit::PlayRound(line_.master(), script, options).Clean();
    }

    bench::ChildProcess& child() { return child_; }

private:
    simunit::PseudoTerminal line_;
    bench::ChildProcess child_;
    std::string error_;
};

// Nothing polls, with a server or without: after a card and its sync, a
// quiet line wakes the reader not once.
void IdleRows(const test_support::TempDir& folder) {
    TestDatabase db;
    db.Init();
    const std::string login = db.AddVehicle(kVehicle);
    mkdir((folder / "idle-server").c_str(), 0700);
    mkdir((folder / "idle-alone").c_str(), 0700);
    FollowingReader withServer(folder / "idle-server", db.Setting(login));
    FollowingReader alone(folder / "idle-alone", "");
    constexpr int kTrips = 10;
    const bool played = withServer.Play(kTrips) && alone.Play(kTrips);
    // The history end's sync, and then a settling second.
    const auto until = Clock::now() + std::chrono::seconds(20);
    while (db.Sql("SELECT count(*) FROM tollvue.records") != std::to_string(kTrips) && Clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const bool synced = db.Sql("SELECT count(*) FROM tollvue.records") == std::to_string(kTrips);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const auto before = withServer.child().CpuNanoseconds();
    const auto ticksBefore = withServer.child().CpuTicks();
    const auto aloneBefore = alone.child().CpuNanoseconds();
    std::this_thread::sleep_for(kIdle);
    const auto after = withServer.child().CpuNanoseconds();
    const auto ticksAfter = withServer.child().CpuTicks();
    const auto aloneAfter = alone.child().CpuNanoseconds();
    if (!before || !after || !ticksBefore || !ticksAfter || !aloneBefore || !aloneAfter) {
        std::fprintf(stderr, "the idle readers ended early\n");
        return;
    }
    const double ms = static_cast<double>(*after - *before) / 1e6;
    const double aloneMs = static_cast<double>(*aloneAfter - *aloneBefore) / 1e6;
    const long long ticks = *ticksAfter - *ticksBefore;
    char value[32];
    char reference[48];
    std::snprintf(value, sizeof value, "%.1f ms", ms);
    std::snprintf(reference, sizeof reference, "%.1f ms with no server", aloneMs);
    const char* note = !played ? "  (a card was not answered rightly)" : !synced ? "  (the card was not synced)" : "";
    std::printf("%-56s | %10s | %-30s | %8s | %-8s | %s  (%lld clock ticks)%s\n",
                "idle tollvue-read --follow, server configured, 10 s", value, reference, "-", "0 ms",
                played && synced && *after == *before && ticks == 0 ? "yes" : "NO", ticks, note);
}

}  // namespace

int main() {
    if (std::getenv("PGHOST") == nullptr) {
        std::printf("no server: PGHOST is unset (tools/bench starts one with tools/pg-cluster)\n");
        return 0;
    }
    test_support::TempDir folder;
    std::printf("%-56s | %10s | %-30s | %8s | %-8s | %s\n", "measure", "Tollvue", "reference", "ratio", "target",
                "met?");

    {
        const std::vector<LedgerRecord> backlog = fleet_testing::Trips(0, 100000, "品川300あ1234");
        const std::string ledger = folder / "backlog.sqlite3";
        MakeLedger(ledger, backlog);
        WriteCsv(folder / "backlog.csv", backlog);
        double synced = 0;
        double copied = 0;
        std::int64_t sent = 0;
        // Taken in turns, each into a fresh table with the same key.
        for (int round = 0; round < 3; ++round) {
            TestDatabase syncing;
            syncing.Init();
            const std::string login = syncing.AddVehicle("品川300あ1234");
            fleet_testing::LedgerSql(ledger, "UPDATE records SET synced = 0");
            synced += Sync(ledger, syncing.Setting(login), sent);

            TestDatabase copying;
            copying.Init();
            const std::string command = "psql -q -X -d " + copying.Name() + " -c \"\\copy tollvue.records(" +
                                        RecordColumnList() + ") FROM '" + (folder / "backlog.csv") +
                                        "' WITH (FORMAT csv)\"";
            const auto start = Clock::now();
            if (std::system(command.c_str()) != 0) std::fprintf(stderr, "psql \\copy failed\n");
            copied += Seconds(Clock::now() - start);
            if (copying.Sql("SELECT count(*) FROM tollvue.records") != "100000") std::fprintf(stderr, "\\copy lost rows\n");
        }
        Row("sync a backlog of 100,000 records", Format(synced / 3), Format(copied / 3) + " psql \\copy, same rows",
            synced / copied, 1.5, sent == 100000 ? "" : "  (sent " + std::to_string(sent) + ")");
    }

    {
        constexpr int kVehicles = 50;
        constexpr int kEach = 10000;
        TestDatabase many;
        many.Init();
        std::vector<std::string> logins;
        std::vector<std::string> ledgers;
        for (int v = 0; v < kVehicles; ++v) {
            const std::string name = "車両" + std::to_string(v);
            logins.push_back(many.AddVehicle(name));
            ledgers.push_back(folder / ("v" + std::to_string(v) + ".sqlite3"));
            MakeLedger(ledgers.back(), fleet_testing::Trips(0, kEach, name));
        }
        std::vector<std::int64_t> sent(kVehicles, 0);
        std::vector<std::thread> threads;
        const auto start = Clock::now();
        for (std::size_t v = 0; v < kVehicles; ++v) {
            threads.emplace_back([&, v] { Sync(ledgers[v], many.Setting(logins[v]), sent[v]); });
        }
        for (std::thread& thread : threads) thread.join();
        const double together = Seconds(Clock::now() - start);
        std::int64_t total = 0;
        for (const std::int64_t s : sent) total += s;
        const std::string held = many.Sql(
            "SELECT count(*) || ' ' || count(DISTINCT (vehicle, date, time, entry_route, entry_gate, exit_route,"
            " exit_gate)) FROM tollvue.records");

        TestDatabase one;
        one.Init();
        const std::string login = one.AddVehicle("品川300あ1234");
        const std::string ledger = folder / "one.sqlite3";
        MakeLedger(ledger, fleet_testing::Trips(0, kVehicles * kEach, "品川300あ1234"));
        std::int64_t oneSent = 0;
        const double alone = Sync(ledger, one.Setting(login), oneSent);
        const bool whole = total == kVehicles * kEach && held == "500000 500000" && oneSent == kVehicles * kEach;
        Row("50 vehicles syncing 10,000 records each at once", Format(together),
            Format(alone) + " one vehicle, 500,000", together / alone, 2.0,
            whole ? "  (500,000 held, none doubled)" : "  (held: " + held + ")");
    }
    {
        TestDatabase office;
        office.Init();
        // A million rows made by the server itself: a record a minute.
        office.Sql(
            "INSERT INTO tollvue.records(vehicle, date, time, entry_route, entry_gate, exit_route, exit_gate, fee,"
            " read_at, device) SELECT '品川300あ1234', date '2010-01-01' + i / 1440, time '00:00' + i % 1440 *"
            " interval '1 minute', 110, 211, 120, 305, 1000 + i % 500, now(), '/dev/ttyUSB0'"
            " FROM generate_series(0, 999999) AS i");
        office.Sql("ANALYZE tollvue.records");
        const SqlStatement months = TotalsStatement({}, TotalsBy::Month, SqlDialect::Postgres);
        const std::string command = "psql -q -X -A -t -d " + office.Name() + " -c \"SET search_path = tollvue\" -c \"" +
                                    months.text + "\" > /dev/null";
        PgQueries queries;
        if (!queries.Open(office.Setting())) std::fprintf(stderr, "the server's queries: %s\n", queries.Error().c_str());
        double ours = 0;
        double shell = 0;
        std::size_t rows = 0;
        // Taken in turns, after one of each to warm the server's cache.
        for (int round = 0; round < 4; ++round) {
            std::vector<LedgerTotal> totals;
            auto start = Clock::now();
            if (!queries.Totals({}, TotalsBy::Month, totals)) std::fprintf(stderr, "%s\n", queries.Error().c_str());
            const double took = Seconds(Clock::now() - start);
            start = Clock::now();
            if (std::system(command.c_str()) != 0) std::fprintf(stderr, "psql -c failed\n");
            const double tookShell = Seconds(Clock::now() - start);
            if (round == 0) continue;
            ours += took;
            shell += tookShell;
            rows = totals.size();
        }
        char value[32];
        char reference[48];
        std::snprintf(value, sizeof value, "%.0f ms", ours / 3 * 1000);
        std::snprintf(reference, sizeof reference, "%.0f ms psql -c, same GROUP BY", shell / 3 * 1000);
        Row("monthly summary, 1,000,000 records on the server", value, reference, ours / shell, 1.5,
            rows == 23 ? "" : "  (" + std::to_string(rows) + " months)");
    }
    IdleRows(folder);
    return 0;
}
