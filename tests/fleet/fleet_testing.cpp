#include "tests/fleet/fleet_testing.h"

#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <random>
#include <thread>

#include "ledger/fleet_admin.h"
#include "ledger/ledger_file.h"

namespace fleet_testing {

namespace {

using namespace std::chrono;

std::string Environment(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? value : fallback;
}

std::string Query(const std::string& conninfo, const std::string& statement) {
    PGconn* conn = PQconnectdb(conninfo.c_str());
    std::string value;
    if (PQstatus(conn) != CONNECTION_OK) {
        value = std::string("error: ") + PQerrorMessage(conn);
    } else {
        PGresult* result = PQexec(conn, statement.c_str());
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_TUPLES_OK) {
            if (PQntuples(result) > 0) value = PQgetisnull(result, 0, 0) ? "NULL" : PQgetvalue(result, 0, 0);
        } else if (status != PGRES_COMMAND_OK) {
            const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
            value = std::string("error: ") + (state != nullptr ? state : "") + " " + PQresultErrorMessage(result);
        }
        PQclear(result);
    }
    PQfinish(conn);
    return value;
}

}  // namespace

LedgerRecord Trip(int i, const std::string& vehicle) {
    LedgerRecord r;
    r.date = year_month_day{sys_days{2026y / 1 / 1} + days{i / 1440}};
    r.time = minutes{i % 1440} + seconds{i % 60};
    r.entry = {110 + i % 7, i % 1000};
    r.exit = i % 10 == 0 ? r.entry : PlaceCode{120 + i % 5, (i * 7) % 1000};
    r.fee = 100 + i % 5000;
    if (i % 3 != 0) r.entryName = {"首都高速", "入口" + std::to_string(i % 1000)};
    if (!r.Barrier() && i % 3 != 0) r.exitName = {"東名高速", "出口" + std::to_string(i % 997)};
    if (i % 4 != 0) {
        r.frame.assign(kRecordBytes, 0);
        for (std::size_t b = 0; b < kRecordBytes; ++b) r.frame[b] = static_cast<std::uint8_t>((i + static_cast<int>(b)) & 0xFF);
    }
    r.readAt = sys_days{2026y / 12 / 1} + seconds{i};
    r.device = "/dev/ttyUSB0";
    r.vehicle = vehicle;
    return r;
}

std::vector<LedgerRecord> Trips(int first, int count, const std::string& vehicle) {
    std::vector<LedgerRecord> trips;
    for (int i = first; i < first + count; ++i) trips.push_back(Trip(i, vehicle));
    return trips;
}

void MakeLedger(const std::string& path, const std::vector<LedgerRecord>& records) {
    LedgerFile file;
    ASSERT_TRUE(file.Open(path)) << file.Failure().detail;
    ASSERT_TRUE(file.Add(records)) << file.Failure().detail;
}

void LedgerSql(const std::string& path, const std::string& statement) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int result = sqlite3_exec(db, statement.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(result, SQLITE_OK) << (error != nullptr ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

std::string LedgerValue(const std::string& path, const std::string& query) {
    sqlite3* db = nullptr;
    std::string value;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, query.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0) != nullptr) {
            value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}

int Unsent(const std::string& path) {
    return std::atoi(LedgerValue(path, "SELECT count(*) FROM records WHERE synced = 0").c_str());
}

TestDatabase::TestDatabase() {
    static std::atomic<int> serial{0};
    std::random_device random;
    m_name = "tollvue_fleet_" + std::to_string(getpid()) + "_" + std::to_string(++serial) + "_" +
             std::to_string(random() % 100000);
    const std::string made = Query("", "CREATE DATABASE " + m_name);
    EXPECT_EQ(made, "") << made;
}

TestDatabase::~TestDatabase() { Query("", "DROP DATABASE IF EXISTS " + m_name + " WITH (FORCE)"); }

std::string TestDatabase::Setting(const std::string& user) const {
    return "dbname=" + m_name + (user.empty() ? "" : " user=" + user);
}

std::string TestDatabase::RelaySetting(int port, const std::string& user) const {
    return "host=127.0.0.1 port=" + std::to_string(port) + " sslmode=disable " + Setting(user);
}

std::string TestDatabase::SocketPath() {
    return Environment("PGHOST", "/var/run/postgresql") + "/.s.PGSQL." + Environment("PGPORT", "5432");
}

std::string TestDatabase::Sql(const std::string& statement, const std::string& user) const {
    return Query(Setting(user), statement);
}

void TestDatabase::Init() const {
    const FleetAdminReport report = FleetInit(Setting());
    ASSERT_EQ(report.outcome, FleetAdminOutcome::Done) << report.detail;
}

std::string TestDatabase::AddVehicle(const std::string& vehicle) const {
    VehicleLogin login;
    login.vehicle = vehicle;
    const AddedVehicle added = FleetAddVehicle(Setting(), login);
    EXPECT_EQ(added.report.outcome, FleetAdminOutcome::Done) << added.report.detail;
    return added.login;
}

void ServerTest::SetUp() {
    const std::string reached = Query("", "SELECT 1");
    if (reached != "1") {
        if (Environment("TOLLVUE_TEST_POSTGRES", "") == "required") {
            FAIL() << "the test server was started but cannot be reached: " << reached;
        }
        GTEST_SKIP() << "no PostgreSQL server (tools/pg-cluster starts one): " << reached;
    }
    db = std::make_unique<TestDatabase>();
}

void VehicleTest::SetUp() {
    ServerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    db->Init();
    login = db->AddVehicle(vehicle);
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds allowed) {
    const auto until = std::chrono::steady_clock::now() + allowed;
    while (std::chrono::steady_clock::now() < until) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

}  // namespace fleet_testing
