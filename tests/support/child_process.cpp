/*
 * Forks and executes a program with its own arguments, folder and environment, then follows it
 * until it is reaped. The constructor builds the strings and pointer arrays before the fork, since
 * allocating memory in the child could deadlock. Running() reaps the process and stores its exit
 * code, and Wait() polls Running(). Signal() and the destructor act only while m_running holds,
 * because a reaped pid may be given to another process.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace test_support {
namespace {

constexpr uid_t kNobody = 65534;

std::string NameOf(const std::string& variable) { return variable.substr(0, variable.find('=')); }

// With A=0 inherited, the change "A=1" drops the old entry and appends the new one, while a bare
// "A" only drops it.
std::vector<std::string> EnvironmentFor(const std::vector<std::string>& changes) {
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string text = *variable;
        bool changed = false;
        for (const std::string& change : changes) changed = changed || NameOf(change) == NameOf(text);
        if (!changed) environment.push_back(text);
    }
    for (const std::string& change : changes) {
        if (change.find('=') != std::string::npos) environment.push_back(change);
    }
    return environment;
}

bool Redirect(const std::string& path, int fd) {
    const int file = open(path.empty() ? "/dev/null" : path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    return file >= 0 && dup2(file, fd) >= 0;
}

}  // namespace

ChildProcess::ChildProcess(const ChildLaunch& launch) {
    std::vector<std::string> environment = EnvironmentFor(launch.environment);
    std::vector<char*> envp;
    // These pointers lead into the strings of environment, which must stay unchanged until execve.
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::vector<std::string> arguments = {launch.program};
    arguments.insert(arguments.end(), launch.arguments.begin(), launch.arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    m_pid = fork();
    if (m_pid == 0) {
        // Only calls that are safe after a fork in a threaded process.
        if (!Redirect(launch.outputPath, 1) || !Redirect(launch.errorPath, 2)) _exit(126);
        if (!launch.folder.empty() && chdir(launch.folder.c_str()) != 0) _exit(126);
        // The group changes first: once setuid has given up root, setgid would be refused.
        if (launch.asNobody && geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(126);
        execve(argv[0], argv.data(), envp.data());
        // Reached only when execve fails; 126 above means that the setup failed.
        _exit(127);
    }
    m_running = m_pid > 0;
}

ChildProcess::~ChildProcess() {
    if (!m_running) return;
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
}

void ChildProcess::Signal(int number) const {
    if (m_running) kill(m_pid, number);
}

bool ChildProcess::Running() {
    if (!m_running) return false;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_running = false;
        // A child ended by SIGKILL (9) gives 137.
        m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return m_running;
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds allowed) {
    const auto deadline = std::chrono::steady_clock::now() + allowed;
    while (Running()) {
        // Checked after Running(), so even a zero allowance polls once.
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return m_exitCode;
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace test_support
