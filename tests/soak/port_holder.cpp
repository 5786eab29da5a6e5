/*
 * Keeps a serial device busy from a forked child, which reports over one pipe whether it got the
 * device and then blocks on a second pipe. The constructor returns once that report is in, and
 * closing the second pipe ends the child.
 */
#include "tests/soak/port_holder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace soak {
namespace {

// In the child of a threaded process only system calls are safe.
[[noreturn]] void Hold(const char* device, int ready, int release) {
    const int fd = open(device, O_RDWR | O_NOCTTY | O_NONBLOCK);
    char held = 0;
    if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 && ioctl(fd, TIOCEXCL) == 0) held = 1;
    [[maybe_unused]] ssize_t n = write(ready, &held, 1);
    char byte;
    n = read(release, &byte, 1);  // returns once the parent closes its end
    _exit(0);
}

}  // namespace

PortHolder::PortHolder(const std::string& device) {
    int ready[2];
    int release[2];
    if (pipe2(ready, O_CLOEXEC) != 0) return;
    if (pipe2(release, O_CLOEXEC) != 0) {
        close(ready[0]);
        close(ready[1]);
        return;
    }
    m_child = fork();
    if (m_child == 0) {
        // Without this close the child would itself keep the pipe open, its read would never see
        // the end, and the destructor would wait forever.
        close(release[1]);
        Hold(device.c_str(), ready[1], release[0]);
    }
    close(ready[1]);
    close(release[0]);
    m_release = release[1];
    char held = 0;
    m_holding = m_child > 0 && read(ready[0], &held, 1) == 1 && held == 1;
    close(ready[0]);
}

PortHolder::~PortHolder() {
    if (m_release >= 0) close(m_release);
    if (m_child > 0) waitpid(m_child, nullptr, 0);
}

}  // namespace soak
