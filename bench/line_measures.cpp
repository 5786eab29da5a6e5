#include "bench/line_measures.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

#include "bench/child_process.h"
#include "protocol/frame.h"
#include "simunit/session_player.h"

namespace bench {
namespace {

using std::chrono::milliseconds;

constexpr auto kSetupInterval = milliseconds(1);
constexpr auto kIdleProbe = milliseconds(1);
// The least time from a reply to the next frame, the same for every far
// end: on a virtual machine a processor wakes more slowly the longer it has
// slept, so a far end that works on after its reply would otherwise meet
// its next frame after a longer sleep than the floor, which does not.
constexpr auto kReplyToNextFrame = milliseconds(5);
constexpr auto kLastFrameWork = milliseconds(100);

simunit::PlayOptions MeasuringOptions() {
    simunit::PlayOptions options;
    // A lost reply shows as a fault, not as a long latency hidden by a resend.
    options.resendTimeout = milliseconds(2000);
    options.retries = 0;
    options.quietTime = milliseconds(20);
    return options;
}

// A frame counts at most once, whatever went wrong with it; each stray reply adds one more.
int Faults(const simunit::RoundReport& round) {
    int faults = static_cast<int>(round.strayReplies.size());
    for (const simunit::FrameReport& frame : round.frames) {
        if (frame.verdict != simunit::Verdict::Answered) ++faults;
    }
    return faults;
}

// Until the process has used no processor time for a probe and all its
// threads sleep (one that waits for a processor uses none either): true.
// False if `latest` came first.
bool WaitUntilIdle(pid_t pid, Clock::time_point latest) {
    for (;;) {
        const auto before = ProcessCpuNanoseconds(pid);
        // The probe is cut short at `latest`, so the wait does not hold back the next frame beyond
        // the line's own timing.
        const Clock::time_point probeEnd = std::min(Clock::now() + kIdleProbe, latest);
        simunit::SleepUntil(probeEnd, -1);
        // No reading means there is no process left to wait for.
        if (!before) return true;
        // Tested before the deadline, so a process found idle in the very last probe still counts
        // as idle.
        if (ProcessCpuNanoseconds(pid) == before && ProcessSleeping(pid)) return true;
        if (probeEnd >= latest) return false;
    }
}

Clock::time_point LastArrival(const simunit::RoundReport& round) {
    // Starting from the first send makes the elapsed time 0, not negative, when no reply came. For
    // a round without frames the result means nothing, so callers check for that first.
    Clock::time_point last = round.frames.empty() ? Clock::time_point{} : round.frames.front().firstSentAt;
    for (const simunit::FrameReport& frame : round.frames) {
        for (const simunit::ReplyEvent& reply : frame.replies) last = std::max(last, reply.arrivedAt);
    }
    return last;
}

}  // namespace

Series PlaySeries(int master, const std::vector<simunit::ScriptItem>& script, pid_t farEnd) {
    simunit::PlayOptions options = MeasuringOptions();
    std::size_t settled = 0;
    int sentWhileBusy = 0;
    if (farEnd > 0) {
        options.onFrame = [&](const simunit::FrameReport& frame) {
            if (++settled >= script.size() || frame.replies.empty()) return;
            const std::size_t nextBytes = script[settled].bytes.size();
            const Clock::time_point reply = frame.replies.back().arrivedAt;
            const Clock::time_point latest = reply + simunit::kByteTime * static_cast<long>(1 + nextBytes);
            simunit::SleepUntil(std::min(reply + kReplyToNextFrame, latest), -1);
            if (!WaitUntilIdle(farEnd, latest)) ++sentWhileBusy;
        };
    }
    const auto cpuBefore = ProcessThreadCpu(farEnd);
    const simunit::RoundReport round = simunit::PlayRound(master, script, options);
    // The idle wait after the last frame has not run: wait for its work too.
    if (farEnd > 0) WaitUntilIdle(farEnd, Clock::now() + kLastFrameWork);
    const auto cpuAfter = ProcessThreadCpu(farEnd);

    Series series;
    series.frames = static_cast<int>(round.frames.size());
    if (cpuBefore && cpuAfter && series.frames > 0) {
        const double frames = series.frames;
        series.mainThreadMicroseconds =
            static_cast<double>(cpuAfter->mainThread - cpuBefore->mainThread) / 1e3 / frames;
        series.otherThreadsMicroseconds =
            static_cast<double>(cpuAfter->otherThreads - cpuBefore->otherThreads) / 1e3 / frames;
    }
    series.faults = Faults(round);
    series.sentWhileBusy = sentWhileBusy;
    for (const simunit::FrameReport& frame : round.frames) {
        if (frame.verdict != simunit::Verdict::Answered) continue;
        if (const auto latency = frame.AnswerLatency()) {
            series.latencyMicroseconds.push_back(std::chrono::duration<double, std::micro>(*latency).count());
        }
    }
    if (!round.frames.empty()) series.elapsed = LastArrival(round) - round.frames.front().firstSentAt;
    return series;
}

void Append(Series& series, const Series& part) {
    // Averages per frame, weighted by the frames behind them; a negative value means not measured
    // and gives way to the other. 10 µs over 100 frames and 40 µs over 50 make (1000 + 2000) / 150
    // = 20 µs.
    const auto weighted = [&](double whole, double added) {
        if (added < 0) return whole;
        if (whole < 0 || series.frames == 0) return added;
        return (whole * series.frames + added * part.frames) / (series.frames + part.frames);
    };
    series.mainThreadMicroseconds = weighted(series.mainThreadMicroseconds, part.mainThreadMicroseconds);
    series.otherThreadsMicroseconds = weighted(series.otherThreadsMicroseconds, part.otherThreadsMicroseconds);
    series.latencyMicroseconds.insert(series.latencyMicroseconds.end(), part.latencyMicroseconds.begin(),
                                      part.latencyMicroseconds.end());
    // Has to follow the averages above, which need the frame count from before the addition.
    series.frames += part.frames;
    series.faults += part.faults;
    series.sentWhileBusy += part.sentWhileBusy;
    series.elapsed += part.elapsed;
}

PacedSession PlayPacedSession(int master, const std::vector<simunit::ScriptItem>& script) {
    simunit::PlayOptions options = MeasuringOptions();
    options.pace = true;
    // The reply byte is on the line for a byte time before the unit has it.
    options.onFrame = [](const simunit::FrameReport& frame) {
        if (!frame.replies.empty()) simunit::SleepUntil(frame.replies.back().arrivedAt + simunit::kByteTime, -1);
    };
    const simunit::RoundReport round = simunit::PlayRound(master, script, options);

    PacedSession session;
    session.faults = Faults(round);
    for (const simunit::FrameReport& frame : round.frames) {
        // Unlike in PlaySeries the verdict does not matter: whatever waiting took place is part of
        // the session's length.
        if (const auto latency = frame.AnswerLatency()) {
            session.replies += *latency;
            session.latencyMicroseconds.push_back(std::chrono::duration<double, std::micro>(*latency).count());
        }
    }
    std::size_t bytes = 0;
    // Counts a reply byte only where the script expects one, so a 1-byte frame with a reply adds 2
    // bytes to the bound.
    for (const simunit::ScriptItem& item : script) bytes += item.bytes.size() + (item.reply ? 1 : 0);
    session.bound = simunit::kByteTime * static_cast<long>(bytes);
    if (!round.frames.empty()) {
        // The last reply also takes a byte time on the line, which the bound includes, so the two
        // stay comparable.
        session.elapsed = LastArrival(round) + simunit::kByteTime - round.frames.front().firstSentAt;
    }
    return session;
}

std::optional<Clock::time_point> AwaitSetupReply(int master, Clock::time_point deadline,
                                                 const std::function<bool()>& alive) {
    // Due at once, so the first command goes out without a wait. An empty `alive` is allowed and
    // means no check.
    Clock::time_point next = Clock::now();
    for (;;) {
        Clock::time_point now = Clock::now();
        if (now >= deadline) return std::nullopt;
        if (now >= next) {
            if (alive && !alive()) return std::nullopt;
            // Until the program has opened the port these pile up unread;
            // it purges them when it opens it.
            [[maybe_unused]] const ssize_t written = write(master, &frame::kSetupLead, 1);
            // After a delay the missed sends are dropped, not made up in a burst. If a send due at
            // 10 ms happens at 15 ms, the next is due at 15 ms, not at 11.
            next = std::max(next + kSetupInterval, now);
        }
        pollfd ready{master, POLLIN, 0};
        const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(next - now);
        // The wait is at most one setup interval, so it fits in the nanosecond field with zero
        // seconds; a time already past becomes 0.
        const timespec timeout{0, static_cast<long>(std::max<long long>(wait.count(), 0))};
        // A timeout and an interrupted call both go round again, where the deadline and the next
        // send are checked.
        if (ppoll(&ready, 1, &timeout, nullptr) <= 0) continue;
        if ((ready.revents & POLLIN) != 0) {
            // Taken before the read, so that reading does not count towards the arrival.
            const Clock::time_point arrived = Clock::now();
            BYTE bytes[256];
            const ssize_t n = read(master, bytes, sizeof bytes);
            // The reply may come among other bytes, so the whole chunk is searched; without it the
            // sending goes on.
            if (n > 0 && std::find(bytes, bytes + n, frame::kReplySetup) != bytes + n) return arrived;
        } else {
            // No one has the device open yet: the hang-up stands until then.
            simunit::SleepUntil(next, -1);
        }
    }
}

void DrainUntilQuiet(int master, Clock::duration quiet) {
    std::vector<BYTE> dropped;
    // The quiet time starts anew after each arrival, so a single gap of that length ends the loop.
    while (simunit::WaitReadable(master, Clock::now() + quiet, -1) == simunit::WaitStatus::Ready) {
        dropped.clear();
        // If the read fails although the line is ready, the sleep keeps the loop from spinning.
        if (!simunit::ReadAvailable(master, dropped)) simunit::SleepUntil(Clock::now() + quiet, -1);
    }
}

}  // namespace bench
