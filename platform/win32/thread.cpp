// Threads. A thread cannot be killed safely, so TerminateThread cuts it off
// instead: its handle is signalled at once and the thread parks for good at
// its next call into this layer, holding nothing the process still needs.
#include <pthread.h>

#include <climits>
#include <condition_variable>
#include <new>

#include "platform/win32/error.h"
#include "platform/win32/handle_table.h"
#include "platform/win32/waitable.h"

namespace win32 {
namespace {

// The object outlives both its handle and its thread, because each side holds a reference of its
// own. The suspend count, the finished flag and the exit code change under m_mutex. Whichever of
// Finish and Terminate comes first sets the exit code, and the other leaves it alone.
class ThreadObject final : public Waitable {
public:
    ThreadObject(LPTHREAD_START_ROUTINE start, LPVOID parameter, bool suspended)
        : Waitable(ObjectKind::Thread), m_start(start), m_parameter(parameter), m_suspendCount(suspended ? 1 : 0) {}

    ThreadContext context;

    static void* Main(void* argument) {
        auto* self = static_cast<ThreadObject*>(argument);
        // Bound before anything else, so that calls into this layer from the start routine find
        // this thread's own context.
        BindCurrentThread(&self->context);
        if (self->WaitUntilResumed()) self->Finish(self->m_start(self->m_parameter));
        // The context is a member of this object, so it is unbound before Release, which may
        // destroy both. A thread that parks never gets here: its reference stays, and so does the
        // context it still uses.
        BindCurrentThread(nullptr);
        self->Release();  // the reference that Start gave this thread
        return nullptr;
    }

    bool Start(SIZE_T stackSize) {
        pthread_attr_t attributes;
        if (pthread_attr_init(&attributes) != 0) return false;
        pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
        if (stackSize != 0) {
            // pthread_attr_setstacksize refuses a size below the minimum, so a smaller request is
            // raised to it. A stackSize of 0 keeps the default.
            const auto minimum = static_cast<SIZE_T>(PTHREAD_STACK_MIN);
            pthread_attr_setstacksize(&attributes, stackSize < minimum ? minimum : stackSize);
        }
        // Taken before pthread_create, since the new thread may run to its end and release it
        // before that call returns. If no thread was made, it is given back below.
        AddRef();
        pthread_t thread{};
        const int error = pthread_create(&thread, &attributes, &ThreadObject::Main, this);
        pthread_attr_destroy(&attributes);
        if (error != 0) Release();
        return error == 0;
    }

    DWORD Resume() {
        std::lock_guard lock(m_mutex);
        const DWORD previous = m_suspendCount;
        // A thread created suspended has count 1: the first call returns 1 and lets it run, a
        // second returns 0 and changes nothing.
        if (m_suspendCount > 0 && --m_suspendCount == 0) m_resumed.notify_all();
        return previous;
    }

    // false when the thread had already ended.
    bool Terminate(DWORD exitCode) {
        {
            std::lock_guard lock(m_mutex);
            if (m_finished) return false;
            m_finished = true;
            m_exitCode = exitCode;
            // Set under the mutex, so that WaitUntilResumed cannot test the flag, miss the
            // notification and then sleep on.
            context.cutOff.store(true);
            WakeWaitersLocked();
            m_resumed.notify_all();
        }
        // Rung after cutOff is set, so a thread that answers it finds the flag already true.
        context.Ring();
        return true;
    }

    DWORD ExitCode() {
        std::lock_guard lock(m_mutex);
        // A thread that ended with STILL_ACTIVE as its own code looks the same here as one still
        // running; waiting on the handle tells them apart.
        return m_finished ? m_exitCode : STILL_ACTIVE;
    }

private:
    // m_finished is never cleared, so the handle stays signalled once the thread has ended or been
    // cut off.
    bool SignalledLocked() const override { return m_finished; }

    // false when the thread was cut off before it ran.
    bool WaitUntilResumed() {
        std::unique_lock lock(m_mutex);
        // Cutting off also ends the wait, so a thread terminated while suspended leaves without
        // ever calling its start routine.
        m_resumed.wait(lock, [this] { return m_suspendCount == 0 || context.cutOff.load(); });
        return !context.cutOff.load();
    }

    void Finish(DWORD exitCode) {
        std::lock_guard lock(m_mutex);
        if (m_finished) return;  // cut off while it ran on outside this layer
        m_finished = true;
        m_exitCode = exitCode;
        WakeWaitersLocked();
    }

    const LPTHREAD_START_ROUTINE m_start;
    const LPVOID m_parameter;
    std::condition_variable m_resumed;
    DWORD m_suspendCount;
    bool m_finished = false;
    DWORD m_exitCode = STILL_ACTIVE;
};

Ref<ThreadObject> LookupThread(HANDLE handle) { return LookupHandleOf<ThreadObject>(handle, ObjectKind::Thread); }

}  // namespace
}  // namespace win32

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD creationFlags, LPDWORD threadId) {
    win32::EnterLayer();
    if (start == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* thread = new (std::nothrow) win32::ThreadObject(start, parameter, (creationFlags & CREATE_SUSPENDED) != 0);
    if (thread == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    win32::Ref<win32::ThreadObject> hold(thread);
    // The doorbell exists before the thread does, so TerminateThread can
    // always ring it.
    HANDLE handle = thread->context.EnsureDoorbell() ? win32::InsertHandle(thread) : nullptr;
    if (handle == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Set before Start, so the new thread reads its own id from its first instruction on.
    thread->context.id = win32::NextThreadId();
    const DWORD id = thread->context.id;
    if (!thread->Start(stackSize)) {
        // No thread will ever signal this handle, so it leaves the table before the failure is
        // reported.
        win32::RemoveHandle(handle);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Unless it was created suspended, the new thread may already be running, or be done, when the
    // caller's threadId is filled in.
    if (threadId != nullptr) *threadId = id;
    return handle;
}

DWORD ResumeThread(HANDLE handle) {
    win32::EnterLayer();
    auto thread = win32::LookupThread(handle);
    if (!thread) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0xFFFFFFFF;
    }
    return thread->Resume();
}

BOOL SetThreadPriority(HANDLE handle, int priority) {
    win32::EnterLayer();
    if (!win32::LookupThread(handle)) return win32::Fail(ERROR_INVALID_HANDLE);
    // Only the normal priority is used; the others are accepted as hints.
    constexpr int kIdle = -15;
    constexpr int kTimeCritical = 15;
    // Accepts -2 to 2 and the two extremes, so 3 or -14 is an invalid parameter.
    const bool valid = (priority >= -2 && priority <= 2) || priority == kIdle || priority == kTimeCritical;
    return valid ? TRUE : win32::Fail(ERROR_INVALID_PARAMETER);
}

BOOL GetExitCodeThread(HANDLE handle, LPDWORD exitCode) {
    win32::EnterLayer();
    auto thread = win32::LookupThread(handle);
    if (!thread) return win32::Fail(ERROR_INVALID_HANDLE);
    if (exitCode == nullptr) return win32::Fail(ERROR_INVALID_PARAMETER);
    *exitCode = thread->ExitCode();
    return TRUE;
}

BOOL TerminateThread(HANDLE handle, DWORD exitCode) {
    win32::EnterLayer();
    auto thread = win32::LookupThread(handle);
    if (!thread) return win32::Fail(ERROR_INVALID_HANDLE);
    // Each thread is bound to the context inside its own object, so equal addresses mean that the
    // caller is terminating itself.
    const bool self = &thread->context == &win32::CurrentThread();
    // A thread that has already ended keeps its exit code, and the caller still gets TRUE.
    thread->Terminate(exitCode);
    if (self) {
        // Park does not come back, so the destructor of this local would never run; the looked-up
        // reference is dropped by hand first. The one from Start still keeps the current context
        // alive.
        thread.Reset();
        win32::Park();
    }
    return TRUE;
}

DWORD GetCurrentThreadId() {
    win32::EnterLayer();
    return win32::CurrentThread().id;
}
