#include "simunit/line_io.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace simunit {
namespace {

// How often a wait looks again for a far end that is not open: poll reports
// the hang-up at once and for as long as it lasts.
constexpr auto kHangupRecheck = std::chrono::milliseconds(20);

timespec ToTimespec(Clock::duration d) {
    if (d < Clock::duration::zero()) d = Clock::duration::zero();
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
    ts.tv_nsec = static_cast<long>(ns % 1'000'000'000);
    return ts;
}

// Polls `fd` for `events` (when fd >= 0) and the stop descriptor until `until`.
// Returns the revents of fd, 0 on time-out, or -1 for stop or error.
int PollOnce(int fd, short events, Clock::time_point until, int stopFd, bool& stopped) {
    pollfd fds[2];
    nfds_t count = 0;
    if (fd >= 0) fds[count++] = pollfd{fd, events, 0};
    const nfds_t stopIndex = count;
    if (stopFd >= 0) fds[count++] = pollfd{stopFd, POLLIN, 0};
    const timespec timeout = ToTimespec(until - Clock::now());
    const int n = ppoll(count ? fds : nullptr, count, &timeout, nullptr);
    if (n < 0) return errno == EINTR ? 0 : -1;
    if (stopFd >= 0 && fds[stopIndex].revents != 0) {
        stopped = true;
        return -1;
    }
    return fd >= 0 ? fds[0].revents : 0;
}

WaitStatus WaitFor(int fd, short events, Clock::time_point deadline, int stopFd) {
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (now >= deadline) return WaitStatus::Timeout;
        bool stopped = false;
        const int revents = PollOnce(fd, events, deadline, stopFd, stopped);
        if (stopped) return WaitStatus::Stopped;
        if (revents < 0 || (revents & POLLNVAL)) return WaitStatus::Failed;
        if (revents & events) return WaitStatus::Ready;
        if (revents & (POLLHUP | POLLERR)) {
            const Clock::time_point later = std::min(deadline, Clock::now() + kHangupRecheck);
            PollOnce(-1, 0, later, stopFd, stopped);
            if (stopped) return WaitStatus::Stopped;
        }
    }
}

}  // namespace

WaitStatus WaitReadable(int fd, Clock::time_point deadline, int stopFd) {
    return WaitFor(fd, POLLIN, deadline, stopFd);
}

WaitStatus SleepUntil(Clock::time_point when, int stopFd) {
    while (Clock::now() < when) {
        bool stopped = false;
        if (PollOnce(-1, 0, when, stopFd, stopped) < 0) {
            return stopped ? WaitStatus::Stopped : WaitStatus::Failed;
        }
    }
    return WaitStatus::Ready;
}

bool ReadAvailable(int fd, std::vector<BYTE>& bytes) {
    BYTE buffer[256];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;  // EIO: the far end closed; EAGAIN: nothing yet
    bytes.insert(bytes.end(), buffer, buffer + n);
    return true;
}

WriteResult WriteBytes(int fd, const BYTE* bytes, std::size_t count, bool pace,
                       Clock::time_point deadline, int stopFd) {
    WriteResult result;
    const Clock::time_point start = Clock::now();
    std::size_t done = 0;
    while (done < count) {
        std::size_t chunk = count - done;
        if (pace) {
            chunk = 1;
            const WaitStatus slept =
                SleepUntil(start + kByteTime * static_cast<long>(done + 1), stopFd);
            if (slept != WaitStatus::Ready) {
                result.status = slept;
                return result;
            }
        }
        const ssize_t n = write(fd, bytes + done, chunk);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        // The far end's input queue is full: the program is not reading.
        if (n < 0 && errno != EAGAIN && errno != EINTR) return result;
        const WaitStatus status = WaitFor(fd, POLLOUT, deadline, stopFd);
        if (status != WaitStatus::Ready) {
            result.status = status;
            return result;
        }
    }
    result.status = WaitStatus::Ready;
    result.lastByteAt = Clock::now();
    return result;
}

}  // namespace simunit
