// TLS that is checked: a server of its own (tools/pg-cluster --tls) with a
// certificate from a throwaway CA made by openssl, TCP with TLS only and a
// password from the password file. verify-full connects and syncs; a wrong
// CA or a wrong host name is refused with a message a user understands.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "ledger/fleet_admin.h"
#include "ledger/fleet_sync.h"
#include "ledger/ledger_file.h"
#include "ledger/pg_connection.h"
#include "tests/fleet/fleet_testing.h"
#include "tests/support/temp_dir.h"

namespace fleet_testing {
namespace {

bool Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// A CA, and a certificate for localhost that it signs.
bool MakeCa(const std::string& folder, const std::string& name) {
    const std::string f = folder + "/" + name;
    return Shell("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
               " -subj '/CN=Tollvue test " + name + "' -addext basicConstraints=critical,CA:TRUE"
               " -addext keyUsage=critical,keyCertSign,cRLSign -keyout " + f + ".key -out " + f + ".crt");
}

class FleetTls : public testing::Test {
protected:
    void SetUp() override {
        required = std::getenv("TOLLVUE_TEST_POSTGRES") != nullptr &&
                   std::string(std::getenv("TOLLVUE_TEST_POSTGRES")) == "required";
        const std::string f = folder.path();
        ASSERT_TRUE(MakeCa(f, "ca") && MakeCa(f, "other")) << "openssl cannot make a CA";
        std::ofstream(f + "/server.ext") << "subjectAltName=DNS:localhost\n";
        ASSERT_TRUE(Shell("openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj /CN=localhost"
                        " -keyout " + f + "/server.key -out " + f + "/server.csr") &&
                    Shell("openssl x509 -req -days 2 -in " + f + "/server.csr -CA " + f + "/ca.crt -CAkey " + f +
                        "/ca.key -CAcreateserial -extfile " + f + "/server.ext -out " + f + "/server.crt"));
        password = MakePassword();
        std::ofstream(f + "/password") << password << "\n";
        port = FreePort();
        // A folder of its own: the server's user must reach it.
        char made[] = "/tmp/tollvue-tls-pg.XXXXXX";
        cluster = mkdtemp(made) != nullptr ? made : "";
        ASSERT_FALSE(cluster.empty());
        if (!Shell(std::string(TOLLVUE_PG_CLUSTER) + " start " + cluster + " --tls " + f + "/server.crt " + f +
                 "/server.key " + std::to_string(port) + " " + f + "/password")) {
            cluster.clear();
            if (required) FAIL() << "tools/pg-cluster cannot start a TLS server";
            GTEST_SKIP() << "no PostgreSQL server can be started here";
        }
        // The passwords come from libpq's password file, as on a vehicle's PC.
        passfile = f + "/pgpass";
        std::ofstream(passfile) << "*:" << port << ":*:tollvue:" << password << "\n";
        chmod(passfile.c_str(), 0600);
        setenv("PGPASSFILE", passfile.c_str(), 1);
    }
    void TearDown() override {
        if (!cluster.empty()) Shell(std::string(TOLLVUE_PG_CLUSTER) + " stop " + cluster);
        unsetenv("PGPASSFILE");
    }
    std::string Setting(const std::string& more, const std::string& ca = "ca") const {
        return "host=localhost port=" + std::to_string(port) + " dbname=tollvue_test user=tollvue sslmode=verify-full"
               " sslrootcert=" + folder.path() + "/" + ca + ".crt " + more;
    }
    bool Connect(const std::string& setting, PgConnection& server) const {
        PgSetting parsed;
        std::string why;
        EXPECT_EQ(ParsePgSetting(setting, parsed, why), PgSettingFault::None) << why;
        return server.Connect(parsed, {});
    }

    test_support::TempDir folder;
    bool required = false;
    std::string password;
    std::string passfile;
    std::string cluster;
    int port = 0;
};

TEST_F(FleetTls, VerifyFullConnectsAndAWrongCaOrNameIsRefused) {
    PgConnection server;
    ASSERT_TRUE(Connect(Setting(""), server)) << server.Error();
    PgResult ssl;
    ASSERT_TRUE(server.Exec("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()", &ssl));
    EXPECT_EQ(ssl.Text(0, 0), "t");

    struct Refused {
        std::string setting;
        const char* said;
    } cases[] = {
        {Setting("", "other"), "not signed by a certificate authority this PC trusts"},
        {Setting("host=wrong.example hostaddr=127.0.0.1"), "made out to another name than the host"},
    };
    for (const Refused& c : cases) {
        PgConnection refused;
        EXPECT_FALSE(Connect(c.setting, refused)) << c.setting;
        EXPECT_EQ(refused.Fault(), PgFault::Connect);
        EXPECT_NE(refused.Error().find(c.said), std::string::npos) << refused.Error();
        EXPECT_EQ(refused.Error().find(password), std::string::npos);
    }
}

// The README's way from a new server to the first vehicle's records.
TEST_F(FleetTls, AVehicleSyncsOverVerifiedTls) {
    const FleetAdminReport init = FleetInit(Setting(""));
    ASSERT_EQ(init.outcome, FleetAdminOutcome::Done) << init.detail;
    VehicleLogin request;
    request.vehicle = "品川300あ1234";
    const AddedVehicle added = FleetAddVehicle(Setting(""), request);
    ASSERT_EQ(added.report.outcome, FleetAdminOutcome::Done) << added.report.detail;
    std::ofstream(passfile, std::ios::app) << "localhost:" << port << ":tollvue_test:" << added.login << ":"
                                           << added.password << "\n";

    const std::string ledger = folder / "ledger.sqlite3";
    MakeLedger(ledger, Trips(0, 40, request.vehicle));
    LedgerFile file;
    ASSERT_TRUE(file.Open(ledger));
    std::string setting = Setting("");
    setting.replace(setting.find("user=tollvue"), 12, "user=" + added.login);
    const SyncReport report = SyncLedger(file, setting);
    EXPECT_EQ(report.outcome, SyncOutcome::Done) << report.detail;
    EXPECT_EQ(report.sent, 40);
}

}  // namespace
}  // namespace fleet_testing
