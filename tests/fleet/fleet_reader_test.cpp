// tollvue-read --follow with a fleet server whose reply to COMMIT is held
// back: the next card still reaches the ledger within a second, SIGTERM
// ends the reader within 2 s, and the next sync finds what the server
// committed. The reader is its own process on a pseudo-terminal, the
// simulated unit on the master, the server behind the tests' relay.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "ledger/fleet_sync.h"
#include "ledger/ledger_file.h"
#include "simunit/card.h"
#include "simunit/session_player.h"
#include "simunit/session_script.h"
#include "tests/fleet/fleet_testing.h"
#include "tests/fleet/tcp_relay.h"
#include "tests/support/child_process.h"
#include "tests/support/pty.h"

namespace fleet_testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test_support::ChildLaunch;
using test_support::ChildProcess;
using test_support::PseudoTerminal;
using test_support::ReadFile;

// A card of count trips, a day apart from the first.
simunit::Card MakeCard(int first, int count) {
    simunit::Card card;
    for (int i = first; i < first + count; ++i) {
        simunit::CardRecord r;
        r.year = 2026;
        r.month = 1 + i / 28 % 12;
        r.day = 1 + i % 28;
        r.hour = i / 336 % 24;
        r.minute = 30;
        r.entryRoute = 0x110;
        r.entryGate = 0x211;
        r.exitRoute = 0x120;
        r.exitGate = 0x300 + static_cast<unsigned>(i % 10);
        r.fee = 500;
        card.records.push_back(r);
    }
    return card;
}

// Plays one card to its history end on the master.
bool Play(int master, const simunit::Card& card) {
    std::vector<simunit::ScriptItem> script = simunit::BuildSessionScript(card, {});
    script.front().untilAnswered = true;
    simunit::PlayOptions options;
    options.resendTimeout = 3s;
    options.quietTime = 200ms;
    return simunit::PlayRound(master, script, options).Clean();
}

class FleetReader : public ServerTest {};

TEST_F(FleetReader, AHeldCommitNeitherHoldsTheNextCardNorTheEnd) {
    db->Init();
    const std::string vehicle = "品川300あ1234";
    const std::string login = db->AddVehicle(vehicle);
    TcpRelay relay(TestDatabase::SocketPath());
    relay.HoldRepliesAfter("COMMIT");
    ASSERT_EQ(mkdir((folder / "config").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((folder / "config/tollvue").c_str(), 0700), 0);
    std::ofstream(folder / "config/tollvue/tollvue.conf")
        << "[ledger]\nvehicle=" << vehicle << "\n[sync]\nservice=" << db->RelaySetting(relay.Port(), login) << "\n";
    const std::string ledger = folder / "ledger.sqlite3";

    PseudoTerminal line;
    ASSERT_TRUE(line.ok()) << line.error();
    ChildProcess reader(ChildLaunch{TOLLVUE_READ,
                                    {"--port", line.slavePath(), "--follow", "--ledger", "ledger.sqlite3", "--quiet"},
                                    folder.path(),
                                    {"XDG_CONFIG_HOME=" + folder / "config", "LANG=C.UTF-8", "LC_ALL"},
                                    folder / "out.txt",
                                    folder / "err.txt"});
    ASSERT_TRUE(Play(line.master(), MakeCard(0, 100)));
    // The history end asks for a sync: the server commits, its word is held.
    ASSERT_TRUE(WaitFor([&] { return db->Sql("SELECT count(*) FROM tollvue.records") == "100"; }, 15s))
        << ReadFile(folder / "err.txt");

    ASSERT_TRUE(Play(line.master(), MakeCard(100, 100)));
    const auto played = Clock::now();
    EXPECT_TRUE(WaitFor([&] { return LedgerValue(ledger, "SELECT count(*) FROM records") == "200"; }, 1s))
        << LedgerValue(ledger, "SELECT count(*) FROM records");
    EXPECT_LT(Clock::now() - played, 1s + 100ms);

    const auto signalled = Clock::now();
    reader.Signal(SIGTERM);
    EXPECT_EQ(reader.Wait(5s), 128 + SIGTERM) << ReadFile(folder / "err.txt");
    EXPECT_LT(Clock::now() - signalled, 2s);
    EXPECT_EQ(ReadFile(folder / "err.txt").find("password"), std::string::npos);
    EXPECT_EQ(Unsent(ledger), 200);

    LedgerFile file;
    ASSERT_TRUE(file.Open(ledger, LedgerFile::Mode::Existing));
    const SyncReport next = SyncLedger(file, db->Setting(login));
    EXPECT_EQ(next.outcome, SyncOutcome::Done) << next.detail;
    EXPECT_EQ(next.sent, 100);
    EXPECT_EQ(next.alreadyThere, 100);
    EXPECT_EQ(db->Sql("SELECT count(*) FROM tollvue.records"), "200");
}

}  // namespace
}  // namespace fleet_testing
