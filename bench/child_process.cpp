/*
 * Runs a program as a child process and measures it from outside. Start forks and executes it with
 * its output going to a log file; the readers then take processor time, thread states and peak
 * memory from /proc by process id, and Stop or Running collects the exit status. pid_ ties these
 * together: it is positive from a successful Start until the child has been reaped, and without it
 * the member functions report nothing. The free functions take a process id and so work for other
 * processes too.
 */
#include "bench/child_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "bench/text_file.h"

extern char** environ;

namespace bench {
namespace {

std::string ProcPath(pid_t pid, const std::string& rest) { return "/proc/" + std::to_string(pid) + "/" + rest; }

// Gives nothing when the file cannot be opened or does not start with a number, as happens when a
// thread ends between listing and reading.
std::optional<long long> FirstNumberOf(const std::string& path) {
    std::ifstream file(path);
    long long value = 0;
    if (!(file >> value)) return std::nullopt;
    return value;
}

std::vector<std::string> TaskIds(pid_t pid) {
    std::vector<std::string> ids;
    DIR* tasks = opendir(ProcPath(pid, "task").c_str());
    if (tasks == nullptr) return ids;
    while (const dirent* entry = readdir(tasks)) {
        // Skips "." and ".."; the remaining names are thread ids.
        if (entry->d_name[0] != '.') ids.emplace_back(entry->d_name);
    }
    closedir(tasks);
    return ids;
}

}  // namespace

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& overrides) {
    const auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        bool replaced = false;
        // Names are compared up to the '=', so an override "A=1" removes an inherited "A=0" but
        // leaves "AB=0" alone.
        for (const std::string& override : overrides) replaced = replaced || nameOf(override) == nameOf(text);
        if (!replaced) result.push_back(text);
    }
    result.insert(result.end(), overrides.begin(), overrides.end());
    return result;
}

ChildProcess::~ChildProcess() {
    // May block for up to a second of grace before the child is killed.
    if (pid_ > 0) Stop(std::chrono::milliseconds(1000));
}

bool ChildProcess::Start(const Launch& launch, std::string& error) {
    // Everything the child needs is built before the fork: after it, only
    // calls that are safe in a forked child.
    std::vector<std::string> argumentTexts{launch.program};
    argumentTexts.insert(argumentTexts.end(), launch.arguments.begin(), launch.arguments.end());
    std::vector<char*> argv;
    // argv points into argumentTexts, so those strings must stay unchanged until execve has run;
    // the same holds for envp below.
    for (std::string& text : argumentTexts) argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<std::string> environmentTexts = launch.environment;
    std::vector<char*> envp;
    for (std::string& text : environmentTexts) envp.push_back(text.data());
    envp.push_back(nullptr);
    // Opened before the child changes folder, so a relative path counts from the parent's folder.
    // O_CLOEXEC closes this descriptor at execve, while the copies made by dup2 stay open as
    // standard output and error.
    const int log = open(launch.logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (log < 0) {
        error = launch.logPath + ": " + std::strerror(errno);
        return false;
    }

    startedAt_ = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // The driver's fine timer slack is for its own pacing; the program
        // gets the system's default, as it would anywhere else.
        prctl(PR_SET_TIMERSLACK, 0UL, 0UL, 0UL, 0UL);
        if (launch.nice != 0) setpriority(PRIO_PROCESS, 0, launch.nice);
        // A relative program path is resolved by execve after this, hence from the new folder;
        // PATH is not searched. Start has no view of a failure from here on: it returns true, and
        // the child ends with status 126 or 127.
        if (chdir(launch.folder.c_str()) != 0) _exit(126);
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // The parent's copy is closed whether or not the fork succeeded.
    close(log);
    if (pid < 0) {
        error = std::string("fork: ") + std::strerror(errno);
        return false;
    }
    pid_ = pid;
    return true;
}

bool ChildProcess::Running() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        // Once reaped, the id may be given to another process, so it must not be signalled or read
        // again.
        pid_ = -1;
        return false;
    }
    return true;
}

std::optional<long long> ProcessCpuNanoseconds(pid_t pid) {
    const auto cpu = ProcessThreadCpu(pid);
    if (!cpu) return std::nullopt;
    return cpu->mainThread + cpu->otherThreads;
}

std::optional<ThreadCpu> ProcessThreadCpu(pid_t pid) {
    if (pid <= 0) return std::nullopt;
    ThreadCpu cpu;
    bool any = false;
    for (const std::string& task : TaskIds(pid)) {
        // The first number in schedstat is the time spent on a processor in nanoseconds. The main
        // thread's id equals the process id, which decides the sum it goes to.
        if (const auto ns = FirstNumberOf(ProcPath(pid, "task/" + task + "/schedstat"))) {
            (task == std::to_string(pid) ? cpu.mainThread : cpu.otherThreads) += *ns;
            any = true;
        }
    }
    if (!any) return std::nullopt;
    return cpu;
}

bool ProcessSleeping(pid_t pid) {
    for (const std::string& task : TaskIds(pid)) {
        const std::string text = ReadTextFile(ProcPath(pid, "task/" + task + "/stat"));
        // The name may itself contain ')', so the last one is taken. In "12 (a) b) S 1" the state
        // letter stands two characters after it.
        const std::size_t nameEnd = text.rfind(')');
        if (nameEnd == std::string::npos || nameEnd + 2 >= text.size()) continue;  // gone meanwhile
        if (text[nameEnd + 2] != 'S') return false;
    }
    return true;
}

std::optional<long long> ChildProcess::CpuNanoseconds() const { return ProcessCpuNanoseconds(pid_); }

std::optional<long long> ChildProcess::CpuTicks() const {
    if (pid_ <= 0) return std::nullopt;
    const std::string text = ReadTextFile(ProcPath(pid_, "stat"));
    // The name in parentheses may hold spaces; the fields after it do not.
    const std::size_t nameEnd = text.rfind(')');
    if (nameEnd == std::string::npos) return std::nullopt;
    std::istringstream fields(text.substr(nameEnd + 1));
    std::vector<std::string> values;
    for (std::string value; fields >> value;) values.push_back(value);
    // Fields 14 and 15 of the file; the state, field 3, is values[0].
    if (values.size() < 13) return std::nullopt;
    // Field n is values[n - 3], so fields 14 and 15 are values[11] and values[12], and at least 13
    // values are needed.
    return std::stoll(values[11]) + std::stoll(values[12]);
}

std::optional<long long> ChildProcess::PeakMemoryKib() const {
    if (pid_ <= 0) return std::nullopt;
    std::ifstream file(ProcPath(pid_, "status"));
    for (std::string line; std::getline(file, line);) {
        // Skips the six characters of "VmHWM:"; stoll passes over the blanks and stops before the
        // unit.
        if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6));
    }
    return std::nullopt;
}

bool ChildProcess::Stop(std::chrono::milliseconds grace, int clean) {
    if (pid_ <= 0) return false;
    kill(pid_, SIGTERM);
    const Clock::time_point deadline = Clock::now() + grace;
    int status = 0;
    for (;;) {
        // Polled before the deadline is checked, so a child that has already ended is recognised
        // even with a grace of zero.
        const pid_t ended = waitpid(pid_, &status, WNOHANG);
        if (ended == pid_ || (ended < 0 && errno != EINTR)) break;
        if (Clock::now() >= deadline) {
            kill(pid_, SIGKILL);
            // SIGKILL cannot be caught or ignored, so this wait may block; it also keeps the child
            // from remaining a zombie.
            waitpid(pid_, &status, 0);
            pid_ = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    pid_ = -1;
    // A child that SIGTERM itself killed has not exited normally, so it gives false even when
    // clean is 0.
    return WIFEXITED(status) && WEXITSTATUS(status) == clean;
}

}  // namespace bench
