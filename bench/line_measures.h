// Measures taken on the unit's end of the line (a pseudo-terminal's master),
// with the simulated unit's player as the driver.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "simunit/line_io.h"
#include "simunit/session_script.h"

namespace bench {

using Clock = simunit::Clock;

struct Series {
    std::vector<double> latencyMicroseconds;  // one per answered frame
    int frames = 0;
    int faults = 0;  // frames not answered exactly once and rightly
    // Frames that found the far end still busy with the one before, when the
    // line would have delivered them anyway.
    int sentWhileBusy = 0;
    Clock::duration elapsed{};  // first send to the last reply
    // The far end's processor time per frame: its main thread (a program's
    // window thread) and its other threads; -1 without a far end.
    double mainThreadMicroseconds = -1;
    double otherThreadsMicroseconds = -1;
};

// One frame at a time, each written whole. With a far end (its process id),
// each frame meets it as the line would let it: the next frame goes once the
// reply is 5 ms old and the far end has used no processor time for a
// millisecond, and no later than the reply's and the next frame's line time
// after the reply, when it would have arrived anyway. So each latency is its
// own frame's, the work that follows a reply counts only where the line
// would not hide it, and every far end has slept as long before its frame.
// Without a far end (-1), back to back.
Series PlaySeries(int master, const std::vector<simunit::ScriptItem>& script, pid_t farEnd);

// Adds a later part of the same series.
void Append(Series& series, const Series& part);

struct PacedSession {
    Clock::duration elapsed{};  // first byte out to the last reply in
    Clock::duration bound{};    // every byte of both directions at 11 bit times
    Clock::duration replies{};  // the reply latencies' sum; the rest is the unit's own lateness
    std::vector<double> latencyMicroseconds;
    int faults = 0;
};

// Every frame at the line rate of 9600 baud 8E1; every reply also takes its
// byte time on the line before the unit goes on.
PacedSession PlayPacedSession(int master, const std::vector<simunit::ScriptItem>& script);

// Sends the setup command every millisecond until its reply comes, and tells
// when it came; none once `deadline` passed or `alive` says the far end is
// gone.
std::optional<Clock::time_point> AwaitSetupReply(int master, Clock::time_point deadline,
                                                 const std::function<bool()>& alive);

// Reads and drops whatever comes until the line has been quiet for `quiet`.
void DrainUntilQuiet(int master, Clock::duration quiet);

}  // namespace bench
