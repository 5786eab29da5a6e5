// A program started as a child process and watched through /proc: its
// processor time and its peak memory.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

struct Launch {
    std::string program;
    std::vector<std::string> arguments;    // after the program's own name
    std::string folder;                    // its current directory
    std::vector<std::string> environment;  // complete, "NAME=value"
    std::string logPath;                   // its standard output and error
    int nice = 0;
};

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();  // stops it if it still runs
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // fork and exec; startedAt() is taken right before the fork.
    bool Start(const Launch& launch, std::string& error);

    pid_t pid() const { return pid_; }
    Clock::time_point startedAt() const { return startedAt_; }
    bool Running();

    // Time on a processor of all its threads so far, from the scheduler's
    // own account (nanoseconds), and the same as utime + stime in clock ticks.
    std::optional<long long> CpuNanoseconds() const;
    std::optional<long long> CpuTicks() const;
    // VmHWM: the most resident memory it has had, in KiB.
    std::optional<long long> PeakMemoryKib() const;

    // SIGTERM, then SIGKILL if it has not ended within `grace`. True when it
    // ended on its own after SIGTERM with the exit status `clean`.
    bool Stop(std::chrono::milliseconds grace = std::chrono::milliseconds(3000), int clean = 0);

private:
    pid_t pid_ = -1;
    Clock::time_point startedAt_;
};

// Time on a processor of all threads of a process so far, in nanoseconds,
// from the scheduler's own account; none once it has gone.
std::optional<long long> ProcessCpuNanoseconds(pid_t pid);

// The same, for the process's main thread (for a program, its window thread)
// and for all its other threads together.
struct ThreadCpu {
    long long mainThread = 0;
    long long otherThreads = 0;
};
std::optional<ThreadCpu> ProcessThreadCpu(pid_t pid);

// True while every thread of the process sleeps: none runs or waits for a
// processor.
bool ProcessSleeping(pid_t pid);

// This process's environment with `overrides` ("NAME=value") put in.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& overrides);

}  // namespace bench
