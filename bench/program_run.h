// A program (Tollvue or the reference dialog) started on a line of its own:
// a fresh pseudo-terminal, a folder with the database, and the child process.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "bench/child_process.h"
#include "bench/program_folder.h"
#include "simunit/pseudo_terminal.h"

namespace bench {

class ProgramRun {
public:
    ProgramRun(std::string program, const std::string& database, int nice, std::vector<std::string> arguments = {},
               const std::string& settings = {});

    // Starts the program, then plays the unit that sends the setup command
    // every millisecond until the reply comes. The result is the time from the
    // fork to that reply; none if it did not come (see error()).
    std::optional<Clock::duration> Start();

    int master() const { return line_.master(); }
    ChildProcess& child() { return child_; }
    const std::string& error() const { return error_; }
    // The program's own output, for a failure's report.
    std::string Log() const;
    // Tollvue.ini as the program left it.
    std::string Settings() const;

private:
    std::string program_;
    int nice_;
    std::vector<std::string> arguments_;
    simunit::PseudoTerminal line_;
    ProgramFolder folder_;
    ChildProcess child_;
    std::string error_;
};

}  // namespace bench
