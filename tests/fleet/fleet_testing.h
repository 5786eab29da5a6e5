// What the fleet tests share: a database of the test's own on the server of
// tools/pg-cluster (PGHOST and the rest in the environment), looked into
// with libpq directly, and ledger files with records in them.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ledger/ledger_record.h"
#include "tests/support/temp_dir.h"

namespace fleet_testing {

// Distinct trips, numbered: a minute apart, some at barrier gates, some
// without names.
LedgerRecord Trip(int i, const std::string& vehicle);
std::vector<LedgerRecord> Trips(int first, int count, const std::string& vehicle);

// A ledger file holding records (made when missing).
void MakeLedger(const std::string& path, const std::vector<LedgerRecord>& records);
// Runs a statement on the file with SQLite directly.
void LedgerSql(const std::string& path, const std::string& statement);
// The first column of the first row, as text.
std::string LedgerValue(const std::string& path, const std::string& query);
int Unsent(const std::string& path);

class TestDatabase {
public:
    TestDatabase();  // a fresh database, empty
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const std::string& Name() const { return m_name; }
    // The setting that names it, as the environment's user or as another.
    std::string Setting(const std::string& user = "") const;
    // The same through a relay on loopback.
    std::string RelaySetting(int port, const std::string& user = "") const;
    // The server's Unix socket, for a relay.
    static std::string SocketPath();

    // The first column of the first row, as text ("NULL" for a NULL);
    // "error: SQLSTATE message" when the server refuses the statement.
    std::string Sql(const std::string& statement, const std::string& user = "") const;

    // fleet init, and a login for a vehicle (its name returned).
    void Init() const;
    std::string AddVehicle(const std::string& vehicle) const;

private:
    std::string m_name;
};

// A test against the server: skipped without one, failed instead when
// TOLLVUE_TEST_POSTGRES=required (CI), as a missing server there is a fault.
class ServerTest : public testing::Test {
protected:
    void SetUp() override;

    test_support::TempDir folder;
    std::unique_ptr<TestDatabase> db;
};

// The same on a fleet that fleet init made, with one vehicle's login.
class VehicleTest : public ServerTest {
protected:
    void SetUp() override;

    const std::string vehicle = "品川300あ1234";
    std::string login;
};

// Asks every 10 ms until the condition holds or `allowed` has passed.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds allowed);

}  // namespace fleet_testing
