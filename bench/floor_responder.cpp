/*
 * Forks a child that answers each frame on a serial line with one reply byte, and ties that
 * child's life to the object that started it. The parent only forks, kills and reaps, while the
 * child stays in its loop until the device cannot be opened or a read brings nothing. The two
 * exchange nothing after the fork.
 */
#include "bench/floor_responder.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "protocol/frame.h"

namespace bench {
namespace {

// Runs in the forked child until the line goes or the process is ended.
[[noreturn]] void Respond(const char* device, int nice) {
    prctl(PR_SET_TIMERSLACK, 0UL, 0UL, 0UL, 0UL);
    if (nice != 0) setpriority(PRIO_PROCESS, 0, nice);
    const int fd = open(device, O_RDWR | O_NOCTTY);
    if (fd < 0) _exit(1);
    termios line{};
    tcgetattr(fd, &line);
    cfmakeraw(&line);
    tcsetattr(fd, TCSANOW, &line);

    BYTE bytes[256];
    BYTE lead = 0;
    int held = 0;
    int length = 0;
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, -1) < 0) continue;
        const ssize_t n = read(fd, bytes, sizeof bytes);
        if (n <= 0) _exit(0);
        // Only as much of the frame rule as it takes to answer once a frame.
        for (ssize_t i = 0; i < n; ++i) {
            if (held == 0) {
                lead = bytes[i];
                // Provisional for a hash frame: its second byte, the type, may raise the length to
                // the history one.
                length = lead == frame::kHashLead ? frame::kShortLength : 1;
            } else if (held == 1 && lead == frame::kHashLead && bytes[i] == frame::kTypeHistory) {
                length = frame::kHistoryLength;
            }
            if (++held == length) {
                const BYTE reply = lead == frame::kSetupLead ? frame::kReplySetup : frame::kReplyAccepted;
                [[maybe_unused]] const ssize_t written = write(fd, &reply, 1);
                held = 0;
            }
        }
    }
}

}  // namespace

FloorResponder::~FloorResponder() {
    if (pid_ <= 0) return;
    // The child's loop heeds no request to stop; waitpid then reaps it, so no zombie stays.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}

bool FloorResponder::Start(const std::string& device, int nice) {
    pid_ = fork();
    if (pid_ == 0) Respond(device.c_str(), nice);
    // True means only that the fork worked, not that the child opened the device.
    return pid_ > 0;
}

}  // namespace bench
