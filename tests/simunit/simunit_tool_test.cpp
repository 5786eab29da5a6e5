#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "protocol/frame.h"
#include "simunit/port_link.h"
#include "tests/simunit/fake_program.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using test_support::TempDir;

constexpr const char* kTwoRecords =
    "2026-11-03 08:15:42  123 456  321 654  1250\n"
    "2026-11-04 09:00:00  110 211  110 211   500\n";

std::string ReadText(const std::string& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string LinkTarget(const std::string& path) {
    char buffer[4096];
    const ssize_t n = readlink(path.c_str(), buffer, sizeof buffer);
    return n < 0 ? std::string() : std::string(buffer, static_cast<std::size_t>(n));
}

// The tool as its own process with XDG_CONFIG_HOME set to `configHome`,
// its output caught in files there.
class ToolProcess {
public:
    ToolProcess(const std::string& configHome, std::vector<std::string> args)
        : outPath_(configHome + "/out.txt"), errPath_(configHome + "/err.txt") {
        static char binary[] = SIMUNIT_BINARY;
        std::vector<char*> argv = {binary};
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);

        std::vector<std::string> env = {"XDG_CONFIG_HOME=" + configHome};
        for (char** e = environ; *e; ++e) {
            if (std::string(*e).rfind("XDG_CONFIG_HOME=", 0) != 0) env.emplace_back(*e);
        }
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outPath_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, errPath_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        running_ = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
        posix_spawn_file_actions_destroy(&actions);
    }

    ~ToolProcess() {
        if (running_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    ToolProcess(const ToolProcess&) = delete;
    ToolProcess& operator=(const ToolProcess&) = delete;

    bool started() const { return pid_ > 0; }
    void Signal(int signal) const { kill(pid_, signal); }

    // The exit code, or -1 if the tool did not end within `timeout`.
    int Wait(std::chrono::seconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        int status = 0;
        while (running_ && waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) return -1;
            std::this_thread::sleep_for(10ms);
        }
        running_ = false;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // Waits until `link` points somewhere other than `notTo`.
    bool WaitForLink(const std::string& link, const std::string& notTo = "") {
        for (int i = 0; i < 2000; ++i) {
            const std::string target = LinkTarget(link);
            if (!target.empty() && target != notTo) return true;
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) != 0) {
                running_ = false;
                return false;
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    std::string out() const { return ReadText(outPath_); }
    std::string err() const { return ReadText(errPath_); }

private:
    std::string outPath_;
    std::string errPath_;
    pid_t pid_ = -1;
    bool running_ = false;
};

class SimunitTool : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.ok());
        std::ofstream(Card()) << kTwoRecords;
    }

    std::string Card() const { return home_ / "card.txt"; }
    std::string Link(int port) const { return simunit::PortLinkPath(home_.path(), port); }

    std::unique_ptr<ToolProcess> Start(std::vector<std::string> options) {
        options.insert(options.begin(), {"--card", Card(), "--resend-ms", "300", "--quiet"});
        return std::make_unique<ToolProcess>(home_.path(), std::move(options));
    }

private:
    TempDir home_;
};

TEST_F(SimunitTool, PlaysTheCardToAProgramThatOpensTheLinkedPort) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        FakeProgram::Policy policy;
        int exitCode;
        const char* outputHas;
    };
    const Case cases[] = {
        {"RightReplies", {"--port", "3"}, AnswerRight, 0, "rounds 1 (1 clean)"},
        {"RepeatedRounds", {"--port", "3", "--rounds", "3"}, AnswerRight, 0,
         "rounds 3 (3 clean)"},
        {"DisturbancesPacingAndBatches",
         {"--port", "3", "--garbage", "--bad-checksum", "--pace", "--batch", "2"}, AnswerRight,
         0, "rounds 1 (1 clean)"},
        {"WrongReplyToHistory",
         {"--port", "3", "--retries", "1"},
         [](const SeenFrame& seen) {
             return seen.bytes.size() == frame::kHistoryLength
                        ? std::vector<BYTE>{frame::kReplySetup}
                        : AnswerRight(seen);
         },
         1, "WRONG REPLY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tool = Start(c.options);
        ASSERT_TRUE(tool->started());
        ASSERT_TRUE(tool->WaitForLink(Link(3))) << tool->err();
        {
            FakeProgram program(Link(3), c.policy);
            EXPECT_EQ(tool->Wait(60s), c.exitCode) << tool->out() << tool->err();
        }
        EXPECT_NE(tool->out().find(c.outputHas), std::string::npos) << tool->out();
        EXPECT_EQ(LinkTarget(Link(3)), "") << "the link goes when the tool ends";
    }
}

TEST_F(SimunitTool, SignalEndsTheWaitForTheProgramAndRemovesTheLink) {
    for (const int signal : {SIGTERM, SIGINT}) {
        const auto tool = Start({});
        ASSERT_TRUE(tool->WaitForLink(Link(1))) << tool->err();
        tool->Signal(signal);
        // The card was not played to its end: not a clean run.
        EXPECT_EQ(tool->Wait(20s), 1) << tool->out() << tool->err();
        EXPECT_EQ(LinkTarget(Link(1)), "");
    }
}

// A link an earlier unit left goes; a link to a real port stays unless the
// option says otherwise, and then comes back at the end; a file is never
// touched. The tool says what it did with the link.
TEST_F(SimunitTool, ReplacesAStaleLinkButNeitherARealPortsNorAFile) {
    std::filesystem::create_directories(std::filesystem::path(Link(1)).parent_path());
    struct Case {
        const char* name;
        const char* existing;
        std::vector<std::string> options;
        const char* says;
        const char* saysAtTheEnd;
        const char* afterEnd;
    };
    const Case cases[] = {
        {"EarlierUnitsLink", "/dev/pts/4242", {}, "replaced a link to /dev/pts/4242, a pseudo-terminal", "removed ",
         ""},
        {"RealPortWhenAsked", "/dev/ttyUSB0", {"--replace-link"}, "replaced a link to /dev/ttyUSB0 as asked",
         "put back ", "/dev/ttyUSB0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unlink(Link(1).c_str());
        ASSERT_EQ(symlink(c.existing, Link(1).c_str()), 0);
        {
            const auto tool = Start(c.options);
            ASSERT_TRUE(tool->WaitForLink(Link(1), c.existing)) << tool->err();
            tool->Signal(SIGTERM);
            EXPECT_EQ(tool->Wait(20s), 1);
            EXPECT_NE(tool->out().find(c.says), std::string::npos) << tool->out();
            EXPECT_NE(tool->out().find(std::string("COM1: ") + c.saysAtTheEnd + Link(1)), std::string::npos)
                << tool->out();
        }
        EXPECT_EQ(LinkTarget(Link(1)), c.afterEnd);
    }

    unlink(Link(1).c_str());
    ASSERT_EQ(symlink("/dev/ttyUSB0", Link(1).c_str()), 0);
    {
        const auto tool = Start({});
        EXPECT_EQ(tool->Wait(20s), 2);
        EXPECT_NE(tool->err().find("points at /dev/ttyUSB0, not at a pseudo-terminal"), std::string::npos)
            << tool->err();
        EXPECT_EQ(LinkTarget(Link(1)), "/dev/ttyUSB0");
    }

    unlink(Link(1).c_str());
    std::ofstream(Link(1)) << "someone's file";
    const auto tool = Start({});
    EXPECT_EQ(tool->Wait(20s), 2);
    EXPECT_NE(tool->err().find("not a symbolic link"), std::string::npos) << tool->err();
    EXPECT_EQ(ReadText(Link(1)), "someone's file");
}

TEST_F(SimunitTool, BadCardIsReportedWithItsLineAndNoPortIsMapped) {
    std::ofstream(Card()) << "# a card\n2026-11-03 08:15:43  123 456  321 654  1250\n";
    const auto tool = Start({});
    EXPECT_EQ(tool->Wait(20s), 2);
    EXPECT_NE(tool->err().find("card.txt:2: bad time"), std::string::npos) << tool->err();
    EXPECT_NE(tool->err().find("odd seconds"), std::string::npos) << tool->err();
    EXPECT_EQ(LinkTarget(Link(1)), "");
}

}  // namespace
