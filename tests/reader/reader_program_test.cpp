// tollvue-read as a user runs it: its own process on the slave of a
// pseudo-terminal, the simulated unit on the master, files in a folder of
// its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "ledger/ledger_file.h"
#include "simunit/card.h"
#include "simunit/report_text.h"
#include "simunit/session_player.h"
#include "simunit/session_script.h"
#include "tests/ledger/ledger_testing.h"
#include "tests/support/case_name.h"
#include "tests/support/child_process.h"
#include "tests/support/cp932.h"
#include "tests/support/pty.h"
#include "tests/support/small_disk.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using test_support::ChildLaunch;
using test_support::ChildProcess;
using test_support::PseudoTerminal;
using test_support::ReadFile;
using test_support::TempDir;

constexpr auto kEndAllowed = 60s;

simunit::Card SampleCard() {
    const simunit::CardParseResult card = simunit::LoadCardFile(TOLLVUE_SAMPLES_DIR "/card.txt");
    EXPECT_TRUE(card.ok) << card.error;
    return card.card;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// The reader in a folder with the sample database, its output in files.
class Reader {
public:
    Reader(const TempDir& folder, std::vector<std::string> arguments, std::vector<std::string> environment = {})
        : m_folder(folder),
          m_process(ChildLaunch{TOLLVUE_READ, std::move(arguments), folder.path(),
                                Environment(std::move(environment)), folder / "out.txt", folder / "err.txt"}) {}

    ChildProcess& process() { return m_process; }
    std::optional<int> Wait() { return m_process.Wait(kEndAllowed); }
    std::string Output() const { return ReadFile(m_folder / "out.txt"); }
    std::string Errors() const { return ReadFile(m_folder / "err.txt"); }

private:
    static std::vector<std::string> Environment(std::vector<std::string> more) {
        more.insert(more.end(), {"LANG=C.UTF-8", "LC_ALL", "LANGUAGE", "LC_MESSAGES"});
        return more;
    }

    const TempDir& m_folder;
    ChildProcess m_process;
};

// The unit's side of one session, played from a thread of its own until
// its last frame or until Stop.
class Unit {
public:
    Unit(int master, std::vector<simunit::ScriptItem> script) {
        pipe(m_stop);
        simunit::PlayOptions options;
        options.resendTimeout = 3s;  // the reader may be slow under a sanitizer
        options.quietTime = 200ms;
        options.stopFd = m_stop[0];
        m_thread = std::thread([this, master, script = std::move(script), options] {
            m_report = simunit::PlayRound(master, script, options);
            m_done = true;
        });
    }
    ~Unit() {
        Stop();
        close(m_stop[0]);
        close(m_stop[1]);
    }

    const simunit::RoundReport& Finish() {
        if (m_thread.joinable()) m_thread.join();
        return m_report;
    }
    void Stop() {
        if (m_thread.joinable()) {
            [[maybe_unused]] const ssize_t written = write(m_stop[1], "x", 1);
            m_thread.join();
        }
    }

private:
    int m_stop[2] = {-1, -1};
    std::atomic<bool> m_done{false};
    simunit::RoundReport m_report;
    std::thread m_thread;
};

std::vector<simunit::ScriptItem> CardScript(const simunit::Card& card) {
    std::vector<simunit::ScriptItem> script = simunit::BuildSessionScript(card, {});
    // The reader opens the port a moment after it starts.
    script.front().untilAnswered = true;
    return script;
}

class ReaderTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.ok());
        ASSERT_TRUE(line.ok()) << line.error();
        std::ifstream sample(TOLLVUE_SAMPLES_DIR "/etcdatabase.csv", std::ios::binary);
        std::ofstream(folder / "etcdatabase.csv", std::ios::binary) << sample.rdbuf();
    }

    TempDir folder;
    PseudoTerminal line;
};

// The whole sample card: every frame answered once and rightly, the end of
// the history ends the reader, each record once as JSON (with the vehicle
// of the settings named) and in the file.
TEST_F(ReaderTest, SampleCardToTheHistoryEnd) {
    const simunit::Card card = SampleCard();
    std::ofstream(folder / "settings.conf") << "[ledger]\nvehicle=品川 500 あ 12-34\n";
    Unit unit(line.master(), CardScript(card));
    Reader reader(folder, {"--port", line.slavePath(), "--csv", "records.csv", "--jsonl", "--config", "settings.conf",
                           "--no-ledger"});

    EXPECT_EQ(reader.Wait(), 0) << reader.Errors();
    const simunit::RoundReport& report = unit.Finish();
    EXPECT_TRUE(report.Clean()) << simunit::ReportText(report);

    const std::vector<std::string> json = Lines(reader.Output());
    ASSERT_EQ(json.size(), card.records.size());
    EXPECT_EQ(json.front(),
              R"({"date":"2026-10-14","entry_gate":"211","entry_gate_name":"港北料金所","entry_route":"110",)"
              R"("entry_route_name":"東浜自動車道","exit_gate":"214","exit_gate_name":"桜坂料金所","exit_route":"110",)"
              R"("exit_route_name":"東浜自動車道","fee":1340,"time":"07:52:10","vehicle":"品川 500 あ 12-34"})");
    const std::string csv = ReadFile(folder / "records.csv");
    EXPECT_EQ(Lines(csv).size(), card.records.size() + 1) << "a header and a line per record";
    EXPECT_EQ(csv.substr(0, 9), test_support::Cp932("日付,時間"));
    EXPECT_NE(reader.Errors().find("history end command received - 12 new"), std::string::npos) << reader.Errors();
}

// A record sent again is kept once; the progress counts it as read before.
TEST_F(ReaderTest, RecordReadTwiceIsKeptOnce) {
    simunit::Card card = SampleCard();
    card.records.resize(2);
    card.records.push_back(card.records.front());
    Unit unit(line.master(), CardScript(card));
    Reader reader(folder, {"--port", line.slavePath(), "--jsonl", "--csv", "records.csv"});

    EXPECT_EQ(reader.Wait(), 0) << reader.Errors();
    const simunit::RoundReport& report = unit.Finish();
    EXPECT_TRUE(report.Clean()) << simunit::ReportText(report);
    EXPECT_EQ(Lines(reader.Output()).size(), 2u);
    EXPECT_EQ(Lines(ReadFile(folder / "records.csv")).size(), 3u);
    EXPECT_NE(reader.Errors().find("2 new, 1 read before"), std::string::npos) << reader.Errors();
}

// SIGTERM in the middle of the card: what was read is in the file.
TEST_F(ReaderTest, SigtermWritesWhatWasRead) {
    simunit::Card card = SampleCard();
    std::vector<simunit::ScriptItem> script = CardScript(card);
    script.resize(3 + 4);  // setup, initialize, card status, four records; no end
    Unit unit(line.master(), script);
    Reader reader(folder, {"--port", line.slavePath(), "--csv", "records.csv"});
    const simunit::RoundReport& report = unit.Finish();
    ASSERT_TRUE(report.Clean()) << simunit::ReportText(report);

    reader.process().Signal(SIGTERM);
    EXPECT_EQ(reader.Wait(), 143) << reader.Errors();
    EXPECT_EQ(Lines(ReadFile(folder / "records.csv")).size(), 4u + 1u);
}

struct ExitCase {
    const char* name;
    std::vector<std::string> arguments;  // "{line}" stands for the slave's path
    int exitCode;
    std::string saysOnError;  // a part of what it writes on standard error
};

void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

const ExitCase kExitCases[] = {
    {"Help", {"--help"}, 0, ""},
    {"PortNumberOutOfRange", {"--port", "12"}, 2, "12"},
    {"UnknownOption", {"--shout"}, 2, "shout"},
    {"ExtraArgument", {"COM1"}, 2, "COM1"},
    {"TimeoutNotANumber", {"--timeout", "soon"}, 2, "soon"},
    {"NoSuchDevice", {"--port", "/dev/tollvue-no-such-device"}, 3, "/dev/tollvue-no-such-device: no such device"},
    {"NamedDatabaseMissing", {"--port", "{line}", "--database", "missing.csv"}, 4, "missing.csv"},
    {"DatabaseIsAFifo", {"--port", "{line}", "--database", "fifo"}, 4, "fifo"},
    // Settings that are there must be read; settings that are not leave the defaults.
    {"SettingsAreAFifo", {"--port", "{line}", "--config", "fifo"}, 4, "The settings file cannot be read: fifo"},
    {"SettingsMissing",
     {"--port", "{line}", "--config", "none.conf", "--timeout", "1", "--no-ledger"},
     5,
     "No none.conf: every setting is its default"},
    {"SilentLine", {"--port", "{line}", "--timeout", "1"}, 5, "No frame for 1 seconds"},
    // Waiting for a device that never comes is silence too.
    {"FollowedDeviceNeverComes",
     {"--follow", "--port", "/dev/tollvue-no-such-device", "--timeout", "1", "--csv", "out.csv"},
     5,
     "No frame for 1 seconds"},
    // The records of a run that ended badly are still written when they can
    // be; when they cannot, that is what the exit code says.
    {"CsvFolderMissing", {"--port", "{line}", "--timeout", "1", "--csv", "no/such/folder.csv"}, 6, "folder.csv"},
    {"CsvIsAFifo", {"--port", "{line}", "--timeout", "1", "--csv", "fifo"}, 6, "fifo"},
};

class ReaderExitTest : public ReaderTest, public testing::WithParamInterface<ExitCase> {};

TEST_P(ReaderExitTest, EndsWithItsCode) {
    const ExitCase& c = GetParam();
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
    std::vector<std::string> arguments = c.arguments;
    for (std::string& argument : arguments) {
        if (argument == "{line}") argument = line.slavePath();
    }
    Reader reader(folder, arguments);
    EXPECT_EQ(reader.Wait(), c.exitCode) << reader.Errors();
    EXPECT_NE(reader.Errors().find(c.saysOnError), std::string::npos) << reader.Errors();
}

INSTANTIATE_TEST_SUITE_P(Cases, ReaderExitTest, testing::ValuesIn(kExitCases), CaseName());

// The help names the files and the exit codes, in Japanese for a Japanese
// user.
TEST_F(ReaderTest, HelpInTheUsersLanguage) {
    Reader english(folder, {"--help"});
    ASSERT_EQ(english.Wait(), 0);
    EXPECT_NE(english.Output().find("Exit codes"), std::string::npos) << english.Output();
    Reader japanese(folder, {"--help"}, {"LANG=ja_JP.UTF-8"});
    ASSERT_EQ(japanese.Wait(), 0);
    EXPECT_NE(japanese.Output().find("終了コード"), std::string::npos) << japanese.Output();
    EXPECT_NE(japanese.Output().find("etcdatabase.csv"), std::string::npos);
}

// --follow: a device that goes (a USB adapter pulled out) is waited for
// and served again when it comes back; each history end writes the file.
TEST_F(ReaderTest, FollowServesADeviceThatComesBack) {
    const std::string device = folder / "adapter";
    auto adapter = std::make_unique<PseudoTerminal>();
    ASSERT_EQ(symlink(adapter->slavePath().c_str(), device.c_str()), 0);
    simunit::Card card = SampleCard();
    Reader reader(folder, {"--port", device, "--follow", "--csv", "records.csv"});
    {
        simunit::Card first = card;
        first.records.resize(3);
        Unit unit(adapter->master(), CardScript(first));
        ASSERT_TRUE(unit.Finish().Clean());
    }
    const auto written = [&](std::size_t lines) {
        for (int i = 0; i < 2000 && Lines(ReadFile(folder / "records.csv")).size() != lines; ++i) {
            std::this_thread::sleep_for(10ms);
        }
        return Lines(ReadFile(folder / "records.csv")).size() == lines;
    };
    EXPECT_TRUE(written(3 + 1)) << reader.Errors();

    // Pulled out: the device file goes and the line hangs up.
    ASSERT_EQ(unlink(device.c_str()), 0);
    adapter = std::make_unique<PseudoTerminal>();
    ASSERT_TRUE(adapter->ok());
    for (int i = 0; i < 2000 && reader.Errors().find("Waiting for") == std::string::npos; ++i) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_NE(reader.Errors().find("went away"), std::string::npos) << reader.Errors();
    ASSERT_TRUE(reader.process().Running());

    // Back, on another line: the rest of the card, one record again.
    ASSERT_EQ(symlink(adapter->slavePath().c_str(), device.c_str()), 0);
    {
        simunit::Card second = card;
        second.records.erase(second.records.begin() + 1, second.records.begin() + 2);
        Unit unit(adapter->master(), CardScript(second));
        const simunit::RoundReport& report = unit.Finish();
        EXPECT_TRUE(report.Clean()) << simunit::ReportText(report);
    }
    EXPECT_TRUE(written(card.records.size() + 1)) << reader.Errors();
    reader.process().Signal(SIGINT);
    EXPECT_EQ(reader.Wait(), 130) << reader.Errors();
    EXPECT_NE(reader.Errors().find("Connected to"), std::string::npos) << reader.Errors();
}

// The reader in a mount namespace of its own in which every /dev/ttyS* is
// the test's decoy pseudo-terminal: a port that fell back to the machine's
// own serial line would reach the decoy, never a real device.
ChildLaunch WithSerialLinesHidden(ChildLaunch launch, const std::string& decoy) {
    std::vector<std::string> arguments = {"--mount", "--propagation", "private"};
    if (geteuid() != 0) arguments.insert(arguments.begin(), {"--user", "--map-root-user"});
    arguments.insert(arguments.end(),
                     {"/bin/sh", "-c",
                      "for d in /dev/ttyS*; do [ -e \"$d\" ] || continue; mount --bind \"$0\" \"$d\" || exit 99; done;"
                      " exec \"$@\"",
                      decoy, launch.program});
    arguments.insert(arguments.end(), launch.arguments.begin(), launch.arguments.end());
    launch.program = "/usr/bin/unshare";
    launch.arguments = std::move(arguments);
    return launch;
}

// --follow on COM1, whose link is removed while the adapter is out: the
// reader waits for the link, never opens the machine's own first serial
// line, and serves the device the link is made to again. What it says
// names the device COM1 was.
TEST_F(ReaderTest, FollowedPortWaitsForItsLink) {
    TempDir config;
    ASSERT_TRUE(config.ok());
    ASSERT_EQ(mkdir((config / "tollvue").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((config / "tollvue/ports").c_str(), 0700), 0);
    const std::string link = config / "tollvue/ports/com1";
    auto adapter = std::make_unique<PseudoTerminal>();
    const std::string first = adapter->slavePath();
    ASSERT_EQ(symlink(first.c_str(), link.c_str()), 0);
    PseudoTerminal decoy;
    ASSERT_TRUE(decoy.ok()) << decoy.error();
    ChildProcess reader(WithSerialLinesHidden(
        {TOLLVUE_READ,
         {"--port", "1", "--follow", "--csv", "records.csv", "--no-ledger"},
         folder.path(),
         {"LANG=C.UTF-8", "LC_ALL", "LANGUAGE", "LC_MESSAGES", "XDG_CONFIG_HOME=" + config.path()},
         folder / "out.txt",
         folder / "err.txt"},
        decoy.slavePath()));
    const auto errors = [&] { return ReadFile(folder / "err.txt"); };
    const auto written = [&](std::size_t lines) {
        for (int i = 0; i < 2000 && Lines(ReadFile(folder / "records.csv")).size() != lines; ++i) {
            std::this_thread::sleep_for(10ms);
        }
        return Lines(ReadFile(folder / "records.csv")).size() == lines;
    };
    const simunit::Card card = SampleCard();
    {
        simunit::Card part = card;
        part.records.resize(3);
        Unit unit(adapter->master(), CardScript(part));
        ASSERT_TRUE(unit.Finish().Clean()) << errors();
    }
    ASSERT_TRUE(written(3 + 1)) << errors();

    ASSERT_EQ(unlink(link.c_str()), 0);
    adapter.reset();
    for (int i = 0; i < 2000 && errors().find("Waiting for") == std::string::npos; ++i) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_NE(errors().find("COM1 -> " + first + " went away"), std::string::npos) << errors();
    ASSERT_NE(errors().find("Waiting for COM1 -> " + first), std::string::npos) << errors();
    ASSERT_TRUE(reader.Running()) << errors();

    adapter = std::make_unique<PseudoTerminal>();
    ASSERT_TRUE(adapter->ok());
    ASSERT_EQ(symlink(adapter->slavePath().c_str(), link.c_str()), 0);
    {
        Unit unit(adapter->master(), CardScript(card));
        const bool all = written(card.records.size() + 1);
        if (!all) unit.Stop();  // a reader on another line would leave the unit calling for good
        EXPECT_TRUE(all) << errors();
        const simunit::RoundReport& report = unit.Finish();
        EXPECT_TRUE(report.Clean()) << simunit::ReportText(report) << errors();
    }
    reader.Signal(SIGINT);
    EXPECT_EQ(reader.Wait(kEndAllowed), 130) << errors();
    EXPECT_NE(errors().find("Connected to COM1 -> " + adapter->slavePath()), std::string::npos) << errors();
    EXPECT_EQ(errors().find("ttyS"), std::string::npos) << errors();
}

// The ledger: two reads of overlapping parts of the card keep their union
// once, each record with its frame bytes and the device it came from, also
// when the vehicle was named between the two.
TEST_F(ReaderTest, LedgerKeepsTheUnionOfTwoReadsOnce) {
    const simunit::Card card = SampleCard();
    ASSERT_GE(card.records.size(), 6u);
    simunit::Card first = card;
    first.records.resize(card.records.size() - 2);
    simunit::Card second = card;
    second.records.erase(second.records.begin(), second.records.begin() + 3);
    ASSERT_EQ(mkdir((folder / "config").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((folder / "config/tollvue").c_str(), 0700), 0);
    for (const simunit::Card* part : {&first, &second}) {
        if (part == &second) std::ofstream(folder / "config/tollvue/tollvue.conf") << "[ledger]\nvehicle=品川300あ1234\n";
        Unit unit(line.master(), CardScript(*part));
        Reader reader(folder, {"--port", line.slavePath(), "--ledger", "ledger.sqlite3", "--quiet"},
                      {"XDG_CONFIG_HOME=" + folder / "config"});
        EXPECT_EQ(reader.Wait(), 0) << reader.Errors();
        EXPECT_TRUE(unit.Finish().Clean());
        EXPECT_EQ(reader.Errors(), "");
    }
    const std::string ledger = folder / "ledger.sqlite3";
    EXPECT_EQ(ledger_testing::Count(ledger), static_cast<int>(card.records.size()));
    // Each trip under the vehicle it was first read under.
    EXPECT_EQ(ledger_testing::Value(ledger, "SELECT count(*) FROM records WHERE vehicle = '品川300あ1234'"), "2");
    EXPECT_EQ(ledger_testing::Value(ledger, "SELECT count(DISTINCT date || time) FROM records"),
              std::to_string(card.records.size()));
    EXPECT_EQ(ledger_testing::Value(ledger, "SELECT count(*) FROM records WHERE length(frame) = 27 AND device = '" +
                                                line.slavePath() + "'"),
              std::to_string(card.records.size()));
    EXPECT_EQ(ledger_testing::Value(ledger, "SELECT entry_route_name || ',' || date || ',' || time || ',' || fee"
                                            " FROM records ORDER BY date, time LIMIT 1"),
              "東浜自動車道,2026-10-14,07:52:10,1340");
}

// kill -9 in the middle of a session: every record the reader took more
// than a second before is in the file, and the file is sound.
TEST_F(ReaderTest, LedgerKeepsWhatCameBeforeAKill) {
    const simunit::Card card = SampleCard();
    std::vector<simunit::ScriptItem> script = CardScript(card);
    script.resize(3 + 5);  // setup, initialize, card status, five records; no end
    Unit unit(line.master(), script);
    Reader reader(folder, {"--port", line.slavePath(), "--ledger", "ledger.sqlite3", "--quiet"});
    ASSERT_TRUE(unit.Finish().Clean());
    std::this_thread::sleep_for(1100ms);
    reader.process().Signal(SIGKILL);
    EXPECT_EQ(reader.Wait(), 128 + SIGKILL);
    EXPECT_EQ(ledger_testing::Pragma(folder / "ledger.sqlite3", "integrity_check"), "ok");
    EXPECT_EQ(ledger_testing::Count(folder / "ledger.sqlite3"), 5);
}

// A ledger that cannot be written is told in one line; every frame is still
// answered, every record still reported, the file is left as it was, and
// the reader ends with 7, saying how many records are not in the ledger.
TEST_F(ReaderTest, LedgerThatCannotBeWrittenIsToldOnce) {
    struct Case {
        const char* name;
        bool readOnly;
        bool fullDisk;
        const char* cause;
    };
    // Root writes any file whatever its mode, so a read-only file is
    // tried as an ordinary user there. A full disk is a small file system
    // of its own as root (CI), else a file size limit, whose writes fail
    // as they do on a disk without room.
    const Case cases[] = {{"read-only file", true, false, "it is read-only"},
                          {"full disk", false, true, "the disk is full"}};
    const simunit::Card card = SampleCard();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir place;
        std::optional<test_support::SmallDisk> disk;
        if (c.fullDisk && geteuid() == 0) disk.emplace(place / "small", 256 * 1024);
        const std::string ledger = (disk ? place / "small" : place.path()) + "/ledger.sqlite3";
        {
            LedgerFile file;
            ASSERT_TRUE(file.Open(ledger)) << file.Failure().detail;
            const LedgerRecord trip = ledger_testing::Trip("2003-01-29", "14:25:36");
            ASSERT_TRUE(file.Add({&trip, 1}));
        }
        if (disk) disk->Fill();
        const std::string before = ledger_testing::Bytes(ledger);
        const bool asNobody = c.readOnly && geteuid() == 0;
        if (c.readOnly) {
            ASSERT_EQ(chmod(ledger.c_str(), 0444), 0);
        }
        if (asNobody) {
            ASSERT_EQ(chmod(place.path().c_str(), 0755), 0);
            ASSERT_EQ(chmod(folder.path().c_str(), 0777), 0);
            ASSERT_EQ(chmod(line.slavePath().c_str(), 0666), 0);
        }
        std::vector<std::string> arguments = {"--port", line.slavePath(), "--ledger", ledger, "--jsonl"};
        std::string program = TOLLVUE_READ;
        if (c.fullDisk && !disk) {
            // Ignored, the limit's signal stays ignored in the program it starts.
            arguments.insert(arguments.begin(),
                             {"-c", "trap '' XFSZ; ulimit -f 8; exec \"$0\" \"$@\"", TOLLVUE_READ});
            program = "/bin/sh";
        }
        Unit unit(line.master(), CardScript(card));
        ChildLaunch launch{program, arguments, folder.path(), {"LANG=C.UTF-8", "LC_ALL", "LANGUAGE"},
                           folder / "out.txt", folder / "err.txt"};
        launch.asNobody = asNobody;
        ChildProcess reader(launch);
        EXPECT_EQ(reader.Wait(kEndAllowed), 7) << ReadFile(folder / "err.txt");
        const simunit::RoundReport& report = unit.Finish();
        EXPECT_TRUE(report.Clean()) << simunit::ReportText(report);
        EXPECT_EQ(Lines(ReadFile(folder / "out.txt")).size(), card.records.size());
        const std::string errors = ReadFile(folder / "err.txt");
        const std::size_t told = errors.find("The ledger cannot be written: " + ledger + " (" + c.cause);
        EXPECT_NE(told, std::string::npos) << errors;
        EXPECT_EQ(errors.find("The ledger cannot be written", told + 1), std::string::npos) << errors;
        EXPECT_NE(errors.find(std::to_string(card.records.size()) + " records of this run are not in the ledger"),
                  std::string::npos)
            << errors;
        chmod(ledger.c_str(), 0644);
        if (disk) disk->Free();  // so that the test's own look into the file can open it
        EXPECT_EQ(ledger_testing::Bytes(ledger), before);
        EXPECT_EQ(ledger_testing::Pragma(ledger, "integrity_check"), "ok");
        EXPECT_EQ(ledger_testing::Count(ledger), 1);
    }
}

}  // namespace
