#include "reader/line_transfers.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>

#include "platform/win32/transient_errno.h"

namespace {

using Clock = std::chrono::steady_clock;

// What is left of a time-out begun at start; -1 waits without a limit.
int Left(Clock::time_point start, long timeoutMilliseconds) {
    if (timeoutMilliseconds < 0) return -1;
    const auto passed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    // Kept at 0 or above, since poll takes a negative time as no limit: 500 allowed and 620 passed
    // gives 0, not -120.
    return static_cast<int>(std::clamp<long long>(timeoutMilliseconds - passed, 0, INT_MAX));
}

}  // namespace

LineWait WaitForLine(int line, int stopFd, long timeoutMilliseconds) {
    const Clock::time_point start = Clock::now();
    for (;;) {
        pollfd fds[2] = {{stopFd, POLLIN, 0}, {line, POLLIN, 0}};
        const int ready = poll(fds, 2, Left(start, timeoutMilliseconds));
        if (ready < 0) {
            if (errno == EINTR) continue;
            return LineWait::Lost;
        }
        // Looked at first, so that a steady flow of bytes cannot hold off a stop.
        if ((fds[0].revents & POLLIN) != 0) return LineWait::Stopped;
        // Bytes that came before a hang-up are still read; the read after
        // them tells the loss.
        if ((fds[1].revents & POLLIN) != 0) return LineWait::Bytes;
        if ((fds[1].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return LineWait::Lost;
        if (ready == 0) return LineWait::TimedOut;
    }
}

int ReadFromLine(int line, unsigned char* buffer, int room) {
    if (room <= 0) return 0;
    const ssize_t got = read(line, buffer, static_cast<std::size_t>(room));
    if (got > 0) return static_cast<int>(got);
    // A terminal reads 0 only once it has hung up.
    if (got < 0 && win32::TransientErrno(errno)) return 0;
    return -1;
}

bool WriteToLine(int line, const unsigned char* bytes, int count, long limit) {
    const Clock::time_point start = Clock::now();
    int done = 0;
    while (done < count) {
        const ssize_t put = write(line, bytes + done, static_cast<std::size_t>(count - done));
        if (put > 0) {
            done += static_cast<int>(put);
            continue;
        }
        if (put == 0 || !win32::TransientErrno(errno)) return false;
        const int left = Left(start, limit);
        if (left == 0) return false;
        pollfd ready{line, POLLOUT, 0};
        if (poll(&ready, 1, left) < 0 && errno != EINTR) return false;
        if ((ready.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return false;
    }
    return true;
}
