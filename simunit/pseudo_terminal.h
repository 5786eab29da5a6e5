// A pseudo-terminal pair: the unit's end (the master) and the device path
// the program opens as its serial port (the slave).
#pragma once

#include <string>

namespace simunit {

class PseudoTerminal {
public:
    // Opens a pair. The master is non-blocking and the line raw, so nothing
    // is echoed or translated before the program sets the line up itself.
    // The slave stays open only with `keepSlave`: while no one has it open
    // the master reports a hang-up, which the unit's waits treat as silence.
    explicit PseudoTerminal(bool keepSlave = false);
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool ok() const { return master_ >= 0; }
    const std::string& error() const { return error_; }
    int master() const { return master_; }
    int slave() const { return slave_; }  // -1 unless kept
    const std::string& slavePath() const { return slavePath_; }

    void CloseSlave();

private:
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
    std::string error_;
};

}  // namespace simunit
