/*
 * Turns the first stop signal into a readable descriptor. A thread polls a signalfd and a quit
 * eventfd, stores the first signal's number in m_received and then writes m_stopFd. Block must
 * come first: an unblocked signal would take its default action instead of reaching the signalfd.
 */
#include "reader/stop_signals.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>

namespace {

sigset_t StopSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&set, signal);
    return set;
}

void Signal(int fd) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(fd, &one, sizeof one);
}

}  // namespace

bool StopSignals::Block() {
    const sigset_t set = StopSet();
    return pthread_sigmask(SIG_BLOCK, &set, nullptr) == 0;
}

StopSignals::StopSignals() {
    const sigset_t set = StopSet();
    m_signalFd = signalfd(-1, &set, SFD_CLOEXEC);
    m_stopFd = eventfd(0, EFD_CLOEXEC);
    m_quitFd = eventfd(0, EFD_CLOEXEC);
    // Without all three descriptors no thread runs, and Received stays 0.
    if (m_signalFd >= 0 && m_stopFd >= 0 && m_quitFd >= 0) m_thread = std::thread([this] { Run(); });
}

StopSignals::~StopSignals() {
    if (m_thread.joinable()) {
        // The thread polls without a time-out, so join would never return without this write.
        Signal(m_quitFd);
        m_thread.join();
    }
    for (const int fd : {m_signalFd, m_stopFd, m_quitFd}) {
        if (fd >= 0) close(fd);
    }
}

void StopSignals::Run() {
    pollfd fds[2] = {{m_signalFd, POLLIN, 0}, {m_quitFd, POLLIN, 0}};
    for (;;) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if ((fds[1].revents & POLLIN) != 0) return;
        if ((fds[0].revents & POLLIN) == 0) continue;
        signalfd_siginfo info = {};
        if (read(m_signalFd, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) continue;
        int none = 0;
        // Only the change from 0 succeeds: after SIGTERM (15), a later SIGINT leaves 15 and writes
        // nothing.
        if (m_received.compare_exchange_strong(none, static_cast<int>(info.ssi_signo))) Signal(m_stopFd);
    }
}
