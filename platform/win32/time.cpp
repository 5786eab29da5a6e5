#include <sched.h>
#include <time.h>

#include "platform/win32/clock.h"
#include "platform/win32/thread_context.h"
#include "platform/win32/wait.h"
#include "platform/win32/win32.h"

namespace win32 {

std::int64_t NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

}  // namespace win32

DWORD GetTickCount() {
    win32::EnterLayer();
    return static_cast<DWORD>(static_cast<std::uint64_t>(win32::NowMs()) & 0xFFFFFFFFu);
}

void Sleep(DWORD milliseconds) {
    win32::EnterLayer();
    if (milliseconds == 0) {
        sched_yield();
        return;
    }
    win32::WaitForObjects(nullptr, 0, milliseconds);
}
