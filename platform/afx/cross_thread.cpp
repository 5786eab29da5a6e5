#include "platform/afx/cross_thread.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/win32/wait_service.h"
#include "platform/win32/win32.h"

namespace afx {

namespace {

// One call at a time: a sender holds the mutex from filling the slot until
// the window thread has run the call.
struct Slot {
    std::mutex senders;
    void (*call)(void*) = nullptr;
    void* context = nullptr;
    std::atomic<bool> pending{false};
    std::atomic<bool> done{false};
};

struct Channel {
    int fd = -1;
    HANDLE doneEvent = nullptr;
    QSocketNotifier* notifier = nullptr;
    std::thread::id windowThread;
    Slot slot;
};

Channel channel;
std::atomic<bool> running{false};

// Window thread: from the socket notifier, and from a wait of the win32
// layer while the window thread blocks in one.
void Serve(void*) {
    std::uint64_t count = 0;
    while (read(channel.fd, &count, sizeof count) > 0) {
    }
    if (!channel.slot.pending.exchange(false, std::memory_order_acquire)) return;
    channel.slot.call(channel.slot.context);
    channel.slot.done.store(true, std::memory_order_release);
    SetEvent(channel.doneEvent);
}

}  // namespace

bool OnWindowThread() {
    return !running.load(std::memory_order_acquire) || std::this_thread::get_id() == channel.windowThread;
}

void CallOnWindowThread(void (*call)(void*), void* context) {
    if (OnWindowThread()) {
        call(context);
        return;
    }
    const std::lock_guard lock(channel.slot.senders);
    channel.slot.call = call;
    channel.slot.context = context;
    channel.slot.done.store(false, std::memory_order_relaxed);
    // Still set by the call before; the window thread sets it again once
    // it has run this one.
    ResetEvent(channel.doneEvent);
    channel.slot.pending.store(true, std::memory_order_release);
    const std::uint64_t one = 1;
    if (write(channel.fd, &one, sizeof one) != static_cast<ssize_t>(sizeof one)) {
        channel.slot.pending.store(false, std::memory_order_relaxed);
        return;
    }
    while (!channel.slot.done.load(std::memory_order_acquire)) {
        WaitForSingleObject(channel.doneEvent, INFINITE);
    }
}

void StartCrossThreadCalls() {
    if (running.load()) return;
    channel.fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    channel.doneEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (channel.fd < 0 || channel.doneEvent == nullptr) return;
    channel.windowThread = std::this_thread::get_id();
    channel.notifier = new QSocketNotifier(channel.fd, QSocketNotifier::Read);
    QObject::connect(channel.notifier, &QSocketNotifier::activated, [] { Serve(nullptr); });
    win32::SetThreadWaitService(channel.fd, &Serve, nullptr);
    running.store(true, std::memory_order_release);
}

void StopCrossThreadCalls() {
    if (!running.exchange(false)) return;
    win32::SetThreadWaitService(-1, nullptr, nullptr);
    delete channel.notifier;
    channel.notifier = nullptr;
    CloseHandle(channel.doneEvent);
    channel.doneEvent = nullptr;
    close(channel.fd);
    channel.fd = -1;
}

}  // namespace afx
