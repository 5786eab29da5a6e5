#include "tests/soak/window_wait.h"

#include <thread>
#include <utility>

#include "tests/support/afx_testing.h"
#include "platform/win32/win32.h"

namespace soak {
namespace {

using Clock = std::chrono::steady_clock;

constexpr DWORD kServeSliceMilliseconds = 5;

// One pass over the toolkit's pending events; its own pump would spin.
void ProcessPendingEvents() {
    bool passed = false;
    afxtest::PumpUntil([&passed] { return std::exchange(passed, true); });
}

// Never signalled: a wait of the window thread on it serves the calls other
// threads send to the window, and sleeps otherwise.
HANDLE IdleEvent() {
    static const HANDLE idle = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    return idle;
}

}  // namespace

bool ServeWindowUntil(const std::function<bool()>& done, milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;) {
        ProcessPendingEvents();
        if (done()) return true;
        if (Clock::now() >= deadline) return false;
        WaitForSingleObject(IdleEvent(), kServeSliceMilliseconds);
    }
}

void ServeMonitorOnlyFor(milliseconds time) { WaitForSingleObject(IdleEvent(), static_cast<DWORD>(time.count())); }

bool BlockWindowUntil(const std::function<bool()>& done, milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    while (!done()) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(milliseconds(1));
    }
    return true;
}

}  // namespace soak
