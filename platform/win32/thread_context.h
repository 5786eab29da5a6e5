// What this layer keeps for each thread: the doorbell that wakes it from a
// wait, the cut-off flag of TerminateThread and the wait service.
#pragma once

#include <atomic>

#include "platform/win32/wait_service.h"
#include "platform/win32/win32.h"

namespace win32 {

struct ThreadContext {
    ThreadContext() = default;
    ThreadContext(const ThreadContext&) = delete;
    ThreadContext& operator=(const ThreadContext&) = delete;
    ~ThreadContext();

    // Creates the doorbell on first use; false when no descriptor is left.
    bool EnsureDoorbell();
    // Wakes the thread from its wait; at most one write until drained.
    void Ring();
    // Called by the thread itself once no object can ring it any more.
    void DrainDoorbell();

    std::atomic<bool> cutOff{false};
    std::atomic<bool> rung{false};
    int doorbell = -1;
    DWORD id = 0;

    // Touched by the owning thread only.
    int serviceFd = -1;
    WaitService serve = nullptr;
    void* serviceContext = nullptr;
    bool serving = false;
};

ThreadContext& CurrentThread();
// For threads started by CreateThread, whose context lives in their object.
void BindCurrentThread(ThreadContext* context);
DWORD NextThreadId();

// At the top of every call into the layer: a thread that was cut off stops
// here for good.
void EnterLayer();
[[noreturn]] void Park();

}  // namespace win32
