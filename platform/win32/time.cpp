#include <chrono>
#include <thread>

#include "platform/win32/clock.h"
#include "platform/win32/thread_context.h"
#include "platform/win32/wait.h"
#include "platform/win32/win32.h"

namespace win32 {

std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace win32

DWORD GetTickCount() {
    win32::EnterLayer();
    return static_cast<DWORD>(static_cast<std::uint64_t>(win32::NowMs()) & 0xFFFFFFFFu);
}

// A sleep is the layer's wait on nothing rather than a plain sleep: a
// thread cut off by TerminateThread stops in it, and a window thread keeps
// serving the calls other threads make on its windows.
void Sleep(DWORD milliseconds) {
    win32::EnterLayer();
    if (milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    win32::WaitForObjects(nullptr, 0, milliseconds);
}
