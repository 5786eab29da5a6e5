// The lines the simulated unit prints about what happened on the line.
#pragma once

#include <string>
#include <vector>

#include "simunit/session_player.h"

namespace simunit {

std::string HexBytes(const std::vector<BYTE>& bytes);

// One frame on one line: what was sent, how often, what came back, how soon.
std::string FormatFrameLine(int round, std::size_t number, const FrameReport& frame);

// Every frame of a round on its lines, then the stray replies: for a test's
// failure message.
std::string ReportText(const RoundReport& report);

// Reply latencies over a run, in microseconds.
class LatencyStats {
public:
    void Add(Clock::duration latency);
    std::size_t count() const { return samples_.size(); }
    // "min 0.210 median 0.350 p99 0.900 max 1.200 ms", or "none".
    std::string Summary() const;

private:
    std::vector<long long> samples_;
};

}  // namespace simunit
