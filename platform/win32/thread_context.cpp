/*
 * Gives each thread its own context, with an eventfd that other threads write to in order to wake
 * it. CurrentThread returns the context set by BindCurrentThread, or else a per-thread fallback
 * that gets its id on first use. EnsureDoorbell has to succeed before Ring can wake a poll.
 */
#include "platform/win32/thread_context.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace win32 {
namespace {

thread_local ThreadContext* t_bound = nullptr;
// Starts at 1, since an id of 0 marks a context not yet numbered.
std::atomic<DWORD> g_nextThreadId{1};

ThreadContext& ForeignThread() {
    thread_local ThreadContext context;
    return context;
}

}  // namespace

ThreadContext::~ThreadContext() {
    if (doorbell >= 0) close(doorbell);
}

bool ThreadContext::EnsureDoorbell() {
    if (doorbell < 0) doorbell = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return doorbell >= 0;
}

void ThreadContext::Ring() {
    if (rung.exchange(true)) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(doorbell, &one, sizeof one);
}

void ThreadContext::DrainDoorbell() {
    if (!rung.load()) return;
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t got = read(doorbell, &count, sizeof count);
    // Cleared after the read: if cleared first, a ring in between could have its count read away
    // while rung stayed true, muting later rings.
    rung.store(false);
}

ThreadContext& CurrentThread() {
    if (t_bound != nullptr) return *t_bound;
    ThreadContext& context = ForeignThread();
    if (context.id == 0) context.id = NextThreadId();
    return context;
}

void BindCurrentThread(ThreadContext* context) { t_bound = context; }

DWORD NextThreadId() { return g_nextThreadId.fetch_add(1); }

void EnterLayer() {
    if (t_bound != nullptr && t_bound->cutOff.load(std::memory_order_relaxed)) Park();
}

void Park() {
    // The thread's handle is already signalled; nothing of the layer is
    // held here, and exit() ends the thread with the process.
    for (;;) pause();
}

}  // namespace win32
