/*
 * Runs one function on a thread of its own and asks it to end through an eventfd whose descriptor
 * it was given.
 */
#include "tests/soak/unit_thread.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace soak {

UnitThread::UnitThread() : m_stopFd(eventfd(0, EFD_CLOEXEC)) {}

UnitThread::~UnitThread() {
    // The join comes before the close, so the function never works with a closed descriptor.
    Stop();
    if (m_stopFd >= 0) close(m_stopFd);
}

void UnitThread::Start(std::function<void(int)> play) {
    m_thread = std::thread([this, play = std::move(play)] {
        play(m_stopFd);
        m_done.store(true);
    });
}

void UnitThread::RequestStop() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(m_stopFd, &one, sizeof one);
}

void UnitThread::Stop() {
    if (!m_thread.joinable()) return;
    RequestStop();
    m_thread.join();
}

}  // namespace soak
