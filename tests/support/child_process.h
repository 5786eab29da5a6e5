// A program of the project run as its own process, as a user would start
// it: its arguments, its current folder, its environment, and its standard
// output and error caught in files.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

struct ChildLaunch {
    std::string program;
    std::vector<std::string> arguments;  // after the program's own name
    std::string folder;                  // its current folder; empty: this one
    // Put into this process's environment ("NAME=value"); a name alone
    // ("NAME") removes the variable.
    std::vector<std::string> environment;
    std::string outputPath;  // standard output; empty: /dev/null
    std::string errorPath;   // standard error; empty: /dev/null
    bool asNobody = false;   // started by root: run as an ordinary user
};

class ChildProcess {
public:
    explicit ChildProcess(const ChildLaunch& launch);
    ~ChildProcess();  // kills it if it still runs
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    void Signal(int number) const;
    bool Running();

    // Its exit code (128 + the signal's number if a signal ended it), or
    // none if it did not end in time.
    std::optional<int> Wait(std::chrono::milliseconds allowed);

private:
    pid_t m_pid = -1;
    bool m_running = false;
    std::optional<int> m_exitCode;
};

std::string ReadFile(const std::string& path);

}  // namespace test_support
