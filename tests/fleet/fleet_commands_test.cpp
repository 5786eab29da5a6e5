// The fleet as its administrator and a vehicle's PC use it: tollvue-ledger
// fleet init, fleet add-vehicle, sync and summary --source, and
// tollvue-read --follow, each its own process; their exit codes, what they
// print, and what they never print.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>

#include "tests/fleet/fleet_testing.h"
#include "tests/fleet/tcp_relay.h"
#include "tests/support/child_process.h"
#include "tests/support/pty.h"

namespace fleet_testing {
namespace {

using namespace std::chrono_literals;
using test_support::ChildLaunch;
using test_support::ChildProcess;
using test_support::ReadFile;

struct Ran {
    std::optional<int> code;
    std::string out;
    std::string err;
    std::chrono::steady_clock::duration took{};
};

class FleetCommands : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_EQ(mkdir((folder / "config").c_str(), 0700), 0);
        ASSERT_EQ(mkdir((folder / "config/tollvue").c_str(), 0700), 0);
    }
    void Configure(const std::string& vehicle, const std::string& service) {
        std::ofstream(folder / "config/tollvue/tollvue.conf")
            << "[ledger]\npath=" << (folder / "ledger.sqlite3") << "\nvehicle=" << vehicle << "\n[sync]\nservice="
            << service << "\n";
    }
    Ran Run(const char* program, std::vector<std::string> arguments, const std::string& input = "",
            std::vector<std::string> environment = {"LANG=C.UTF-8"}) {
        environment.insert(environment.end(), {"XDG_CONFIG_HOME=" + folder / "config", "LC_ALL", "LC_MESSAGES"});
        std::string command = program;
        if (!input.empty()) {
            // Standard input from a file, through the shell.
            std::ofstream(folder / "in.txt") << input;
            std::string quoted;
            for (const std::string& a : arguments) quoted += " '" + a + "'";
            arguments = {"-c", "exec \"$0\"" + quoted + " < " + folder / "in.txt", program};
            command = "/bin/sh";
        }
        const auto start = std::chrono::steady_clock::now();
        ChildProcess child(ChildLaunch{command, arguments, folder.path(), environment, folder / "out.txt",
                                       folder / "err.txt"});
        Ran ran;
        ran.code = child.Wait(60s);
        ran.took = std::chrono::steady_clock::now() - start;
        ran.out = ReadFile(folder / "out.txt");
        ran.err = ReadFile(folder / "err.txt");
        return ran;
    }
};

// From a new database to the first vehicle's records, as the README goes.
TEST_F(FleetCommands, InitAddAVehicleSyncAndReadBack) {
    const Ran init = Run(TOLLVUE_LEDGER, {"fleet", "init", "--source", db->Setting()});
    ASSERT_EQ(init.code, 0) << init.err;
    EXPECT_EQ(Run(TOLLVUE_LEDGER, {"fleet", "init", "--source", db->Setting()}).out,
              "the fleet's tables are there already, as this version makes them: " + db->Setting() + "\n");

    const Ran added = Run(TOLLVUE_LEDGER, {"fleet", "add-vehicle", "品川300あ1234", "--source", db->Setting()});
    ASSERT_EQ(added.code, 0) << added.err;
    const std::string loginLead = "vehicle \"品川300あ1234\": ";
    const std::string passwordLead = "\npassword (shown this once only): ";
    const std::size_t loginAt = added.out.find(loginLead);
    const std::size_t passwordAt = added.out.find(passwordLead);
    ASSERT_TRUE(loginAt != std::string::npos && passwordAt != std::string::npos) << added.out;
    const std::string login = added.out.substr(loginAt + loginLead.size(), passwordAt - loginAt - loginLead.size());
    const std::string password = added.out.substr(passwordAt + passwordLead.size(), 24);
    EXPECT_EQ(login.size(), 22u) << login;
    EXPECT_EQ(login.rfind("tollvue_v_", 0), 0u) << login;
    EXPECT_EQ(password.find_first_not_of("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789"), std::string::npos)
        << password;
    EXPECT_NE(added.out.find(":" + db->Name() + ":" + login + ":" + password + "\n"), std::string::npos) << added.out;
    const Ran again = Run(TOLLVUE_LEDGER, {"fleet", "add-vehicle", "品川300あ1234", "--source", db->Setting()});
    EXPECT_EQ(again.code, 4);
    EXPECT_NE(again.err.find("has a login already (" + login + ")"), std::string::npos) << again.err;
    const Ran given = Run(TOLLVUE_LEDGER, {"fleet", "add-vehicle", "練馬500さ5678", "--source", db->Setting(), "--login",
                                           "nerima_" + db->Name().substr(db->Name().size() - 10), "--password-stdin"},
                          "the administrator's own\n");
    EXPECT_EQ(given.code, 0) << given.err;
    EXPECT_EQ(given.out.find("the administrator's own"), std::string::npos) << given.out;

    Configure("品川300あ1234", db->Setting(login));
    MakeLedger(folder / "ledger.sqlite3", Trips(0, 700, "品川300あ1234"));
    const Ran sync = Run(TOLLVUE_LEDGER, {"sync"});
    EXPECT_EQ(sync.code, 0) << sync.err;
    EXPECT_EQ(sync.out, "700 sent, 0 already on the server\n");
    EXPECT_EQ(sync.err, "");
    EXPECT_EQ(Run(TOLLVUE_LEDGER, {"sync"}).out, "0 sent, 0 already on the server\n");

    // The office's totals, counted by the server, are the PC's.
    const Ran local = Run(TOLLVUE_LEDGER, {"summary", "--by", "road"});
    const Ran shared = Run(TOLLVUE_LEDGER, {"summary", "--by", "road", "--source", db->Setting()});
    EXPECT_EQ(shared.code, 0) << shared.err;
    EXPECT_EQ(local.out, shared.out);
    EXPECT_NE(shared.out.find("700"), std::string::npos) << shared.out;

    // A record the server refuses: told, the rest sent, exit 1.
    MakeLedger(folder / "ledger.sqlite3", Trips(700, 10, "品川300あ1234"));
    LedgerSql(folder / "ledger.sqlite3", "UPDATE records SET entry_route_name = 'x' || char(0) WHERE id = 705");
    const Ran partly = Run(TOLLVUE_LEDGER, {"sync"});
    EXPECT_EQ(partly.code, 1) << partly.err;
    EXPECT_EQ(partly.out, "9 sent, 0 already on the server\n");
    EXPECT_NE(partly.err.find("not sent, as the server refused it: "), std::string::npos) << partly.err;
    EXPECT_NE(partly.err.find("(ledger id 705)"), std::string::npos) << partly.err;

    // Japanese in a Japanese locale.
    const Ran japanese = Run(TOLLVUE_LEDGER, {"sync"}, "", {"LANG=ja_JP.UTF-8"});
    EXPECT_EQ(japanese.out, "0 件を送信、0 件はサーバーにありました\n");
    EXPECT_NE(japanese.err.find("サーバーが受け付けなかったため送っていません: "), std::string::npos) << japanese.err;
}

// Marks made on the command line reach the server with the next sync,
// with the records they belong to; a second PC's older marks stay out and
// its newer ones win; the marks of another vehicle's records stay here.
TEST_F(FleetCommands, MarksTravelWithTheSyncAndTheNewestWins) {
    db->Init();
    const std::string vehicle = "品川300あ1234";
    const std::string login = db->AddVehicle(vehicle);
    Configure(vehicle, db->Setting(login));
    MakeLedger(folder / "ledger.sqlite3", Trips(0, 20, vehicle));
    const std::vector<std::string> marks[] = {
        {"--business", "--purpose", "顧客訪問", "--record", "2026-01-01 00:01:01"},
        {"--private", "--note", "家族", "--record", "2026-01-01 00:08:08"},
        {"--hide", "--record", "2026-01-01 00:02:02"},
    };
    for (std::vector<std::string> arguments : marks) {
        arguments.insert(arguments.begin(), "mark");
        EXPECT_EQ(Run(TOLLVUE_LEDGER, arguments).out, "1 record(s) changed\n") << arguments[1];
    }
    // Not on the server yet: the records go, then their marks.
    const Ran first = Run(TOLLVUE_LEDGER, {"sync"});
    EXPECT_EQ(first.code, 0) << first.err;
    EXPECT_EQ(first.out, "20 sent, 0 already on the server; 3 marks sent\n");
    EXPECT_EQ(first.err, "");
    const std::string marked =
        "SELECT string_agg(time || ' ' || COALESCE(use, '-') || ' ' || COALESCE(purpose, '-') || ' ' ||"
        " COALESCE(note, '-') || ' ' || hidden, '; ' ORDER BY time) FROM tollvue.records WHERE marked_at IS NOT NULL";
    EXPECT_EQ(db->Sql(marked), "00:01:01 business 顧客訪問 - false; 00:02:02 - - - true; 00:08:08 private - 家族 false");
    EXPECT_EQ(Run(TOLLVUE_LEDGER, {"sync"}).out, "0 sent, 0 already on the server\n");

    // A second PC of the vehicle, its clock behind: its mark is older.
    const std::string second = folder / "second.sqlite3";
    MakeLedger(second, Trips(0, 20, vehicle));
    ASSERT_EQ(Run(TOLLVUE_LEDGER, {"mark", "--ledger", second, "--private", "--purpose", "私用", "--record",
                                   "2026-01-01 00:01:01"}).code,
              0);
    LedgerSql(second, "UPDATE records SET marked_at = '2026-01-01T00:00:00Z' WHERE marks_synced = 0");
    const Ran older = Run(TOLLVUE_LEDGER, {"sync", "--ledger", second});
    EXPECT_EQ(older.code, 0) << older.err;
    EXPECT_EQ(older.out, "0 sent, 20 already on the server; 0 marks sent, 1 older than the server's, which stay\n");
    EXPECT_EQ(db->Sql(marked), "00:01:01 business 顧客訪問 - false; 00:02:02 - - - true; 00:08:08 private - 家族 false");
    // Marked there again, now: the newest marks win, all of the record's.
    ASSERT_EQ(Run(TOLLVUE_LEDGER, {"mark", "--ledger", second, "--no-use", "--record", "2026-01-01 00:01:01"}).code, 0);
    const Ran newer = Run(TOLLVUE_LEDGER, {"sync", "--ledger", second}, "", {"LANG=ja_JP.UTF-8"});
    EXPECT_EQ(newer.code, 0) << newer.err;
    EXPECT_EQ(newer.out, "0 件を送信、0 件はサーバーにありました。印 1 件を送信\n");
    EXPECT_EQ(db->Sql(marked), "00:01:01 - 私用 - false; 00:02:02 - - - true; 00:08:08 private - 家族 false");

    // Another vehicle's record, marked: neither it nor its marks go.
    MakeLedger(folder / "ledger.sqlite3", Trips(100, 1, "練馬500さ5678"));
    ASSERT_EQ(Run(TOLLVUE_LEDGER, {"mark", "--business", "--record", "2026-01-01 01:40:40"}).out, "1 record(s) changed\n");
    const Ran other = Run(TOLLVUE_LEDGER, {"sync"});
    EXPECT_EQ(other.code, 1) << other.err;
    EXPECT_EQ(other.out, "0 sent, 0 already on the server\n");
    EXPECT_NE(other.err.find("the marks of 1 records read under vehicle \"練馬500さ5678\" are not sent: this login is"
                             " vehicle \"品川300あ1234\"'s"),
              std::string::npos)
        << other.err;
    EXPECT_EQ(db->Sql("SELECT count(*) FROM tollvue.records WHERE vehicle <> '品川300あ1234'"), "0");
}

// However a password is written into the setting, every front end refuses
// it with exit 2 and none ever prints it.
TEST_F(FleetCommands, APasswordInTheSettingIsRefusedAndNeverPrinted) {
    const char* const spellings[] = {
        "host=fleet user=v1 password=S3cr3tPw",
        "host=fleet user=tollvue;password=S3cr3tPw",
        "postgresql://v1:S3cr3tPw@fleet/tollvue",
        "postgresql://fleet/tollvue?pass%77ord=S3cr3tPw",
        "postgresql://v1%3AS3cr3tPw@fleet/tollvue",
        "dbname='host=fleet password=S3cr3tPw'",
        "host=fleet password S3cr3tPw",
    };
    MakeLedger(folder / "ledger.sqlite3", Trips(0, 3, "v"));
    test_support::PseudoTerminal line;
    ASSERT_TRUE(line.ok());
    for (const char* setting : spellings) {
        Configure("v", setting);
        const std::vector<std::pair<const char*, std::vector<std::string>>> runs = {
            {TOLLVUE_LEDGER, {"sync"}},
            {TOLLVUE_LEDGER, {"sync", "--source", setting}},
            {TOLLVUE_LEDGER, {"summary", "--source", setting}},
            {TOLLVUE_LEDGER, {"fleet", "init", "--source", setting}},
            {TOLLVUE_LEDGER, {"fleet", "add-vehicle", "v", "--source", setting}},
        };
        for (const auto& [program, arguments] : runs) {
            const Ran ran = Run(program, arguments);
            EXPECT_EQ(ran.code, 2) << setting << " " << arguments[0] << ": " << ran.err;
            EXPECT_EQ((ran.out + ran.err).find("S3cr3tPw"), std::string::npos) << ran.out << ran.err;
            EXPECT_NE(ran.err, "") << setting;
        }
        // The reader says so at once and goes on reading without a server.
        const Ran reader = Run(TOLLVUE_READ, {"--port", line.slavePath(), "--follow", "--timeout", "1", "--quiet"});
        EXPECT_EQ(reader.code, 5) << reader.err;
        EXPECT_NE(reader.err.find("sync: the server's setting cannot be used"), std::string::npos) << reader.err;
        EXPECT_EQ(reader.err.find("S3cr3tPw"), std::string::npos) << reader.err;
    }
    EXPECT_EQ(Unsent(folder / "ledger.sqlite3"), 3);
}

// What a vehicle cannot do ends with the server's exit code and says why.
TEST_F(FleetCommands, AServerThatCannotTakeTheRecordsEndsWithFour) {
    db->Init();
    const std::string login = db->AddVehicle("v");
    MakeLedger(folder / "ledger.sqlite3", Trips(0, 5, "v"));
    TcpRelay relay(TestDatabase::SocketPath());
    relay.HoldReplies();
    ASSERT_EQ(db->Sql("CREATE ROLE nobody_" + db->Name() + " LOGIN"), "");
    struct Case {
        std::string service;
        const char* said;
    } cases[] = {
        {db->RelaySetting(relay.Port(), login), "the server cannot be reached or stopped answering: "},
        {db->Setting("nobody_" + db->Name()), "this login may not send records: "},
        {"host=/nonexistent dbname=x", "the server cannot be reached or stopped answering: "},
    };
    for (const Case& c : cases) {
        Configure("v", c.service);
        const Ran ran = Run(TOLLVUE_LEDGER, {"sync"});
        EXPECT_EQ(ran.code, 4) << ran.err;
        EXPECT_NE(ran.err.find(c.said), std::string::npos) << ran.err;
        EXPECT_LT(ran.took, 30s);
        EXPECT_EQ(ran.out, "0 sent, 0 already on the server\n");
    }
    ASSERT_EQ(db->Sql("ALTER TABLE tollvue.records DROP CONSTRAINT records_key"), "");
    Configure("v", db->Setting(login));
    const Ran refused = Run(TOLLVUE_LEDGER, {"sync"});
    EXPECT_EQ(refused.code, 4);
    EXPECT_NE(refused.err.find("not as this version needs them, so nothing was sent: user=" + login + " dbname=" + db->Name() +
                               ": tollvue.records has no unique key on (vehicle, date, time, entry_route, entry_gate,"
                               " exit_route, exit_gate)"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(Unsent(folder / "ledger.sqlite3"), 5);
}

}  // namespace
}  // namespace fleet_testing
