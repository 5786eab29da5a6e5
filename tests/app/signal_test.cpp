// The program itself, as its own process on a pseudo-terminal: the signals
// that end it from outside (a closed terminal, Ctrl+\, Ctrl+C, kill) run
// its shutdown, so that the port is handed back and the next start opens it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "protocol/frame.h"
#include "simunit/port_link.h"
#include "tests/support/case_name.h"
#include "tests/support/master_io.h"
#include "tests/support/pty.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kStartAllowed = 30s;
constexpr auto kEndAllowed = 20s;

constexpr uid_t kNobody = 65534;

// The program in a folder of its own with a database, its COM1 linked to
// the unit's end of a pseudo-terminal. Started by root, it runs as an
// ordinary user, whom a terminal left in exclusive mode keeps out.
class ProgramRun {
public:
    ProgramRun(const test_support::TempDir& folder, const std::string& logName) {
        std::vector<std::string> environment = {
            "XDG_CONFIG_HOME=" + folder / "config",
            "XDG_RUNTIME_DIR=" + folder / "runtime",
            "QT_QPA_PLATFORM=offscreen",
        };
        for (char** variable = environ; *variable != nullptr; ++variable) {
            const std::string text = *variable;
            const std::string name = text.substr(0, text.find('='));
            if (name != "XDG_CONFIG_HOME" && name != "XDG_RUNTIME_DIR" && name != "QT_QPA_PLATFORM") {
                environment.push_back(text);
            }
        }
        std::vector<char*> envp;
        for (std::string& variable : environment) envp.push_back(variable.data());
        envp.push_back(nullptr);
        static char program[] = TOLLVUE_PROGRAM;
        char* argv[] = {program, nullptr};
        const std::string log = folder / logName;

        m_pid = fork();
        if (m_pid == 0) {
            const int output = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            if (output < 0 || dup2(output, 1) < 0 || dup2(output, 2) < 0 || chdir(folder.path().c_str()) != 0) _exit(126);
            if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(126);
            execve(program, argv, envp.data());
            _exit(127);
        }
        m_running = m_pid > 0;
    }
    ~ProgramRun() {
        if (!m_running) return;
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    bool started() const { return m_running; }
    void Signal(int number) const { kill(m_pid, number); }

    // The wait status once it has ended, or none within the time.
    std::optional<int> WaitForEnd(Clock::duration allowed) {
        const Clock::time_point deadline = Clock::now() + allowed;
        while (m_running && Clock::now() < deadline) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_running = false;
                return status;
            }
            std::this_thread::sleep_for(10ms);
        }
        return std::nullopt;
    }

private:
    pid_t m_pid = -1;
    bool m_running = false;
};

// The unit sends its setup command until the program answers it, which it
// does only once it has opened the port and its monitor runs.
bool AnswersTheUnit(int master, Clock::duration allowed) {
    const Clock::time_point deadline = Clock::now() + allowed;
    while (Clock::now() < deadline) {
        if (!test_support::WriteAll(master, {frame::kSetupLead})) std::this_thread::sleep_for(100ms);
        const std::vector<BYTE> reply = test_support::ReadFor(master, 1, 300ms);
        if (!reply.empty() && reply.back() == frame::kReplySetup) return true;
    }
    return false;
}

std::string Log(const std::string& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return "the program's output:\n" + text.str();
}

std::string Describe(int status) {
    if (WIFEXITED(status)) return "exited with " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return std::string("killed by ") + strsignal(WTERMSIG(status));
    return "status " + std::to_string(status);
}

struct SignalCase {
    const char* name;
    int number;
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class EndingSignalTest : public testing::TestWithParam<SignalCase> {};

TEST_P(EndingSignalTest, RunsTheShutdownAndTheNextStartOpensThePort) {
    test_support::PseudoTerminal unit;
    ASSERT_TRUE(unit.ok()) << unit.error();
    test_support::TempDir folder;
    ASSERT_TRUE(folder.ok());
    std::ofstream(folder / "etcdatabase.csv") << "road,gate,110,211\r\n";
    ASSERT_EQ(mkdir((folder / "runtime").c_str(), 0700), 0);
    simunit::PortLink link;
    std::string error;
    ASSERT_TRUE(link.Create(simunit::PortLinkPath(folder / "config", 1), unit.slavePath(), error)) << error;
    if (geteuid() == 0) {
        // Everything the ordinary user needs is theirs or open to them.
        ASSERT_EQ(chmod(folder.path().c_str(), 0777), 0);
        ASSERT_EQ(chown((folder / "runtime").c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(chmod(unit.slavePath().c_str(), 0666), 0);
    }

    {
        ProgramRun first(folder, "first.log");
        ASSERT_TRUE(first.started());
        ASSERT_TRUE(AnswersTheUnit(unit.master(), kStartAllowed)) << Log(folder / "first.log");
        first.Signal(GetParam().number);
        const std::optional<int> status = first.WaitForEnd(kEndAllowed);
        ASSERT_TRUE(status.has_value()) << "still running";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << Describe(*status);
    }
    ProgramRun second(folder, "second.log");
    ASSERT_TRUE(second.started());
    EXPECT_TRUE(AnswersTheUnit(unit.master(), kStartAllowed)) << Log(folder / "second.log");
    second.Signal(SIGTERM);
    EXPECT_TRUE(second.WaitForEnd(kEndAllowed).has_value());
}

const SignalCase kSignalCases[] = {
    {"Hangup", SIGHUP},
    {"Quit", SIGQUIT},
    {"Interrupt", SIGINT},
    {"Terminate", SIGTERM},
};

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalTest, testing::ValuesIn(kSignalCases), CaseName());

}  // namespace
