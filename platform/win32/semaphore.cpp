// The semaphore, of one count at most: the program guards a resource with
// it, as a lock that any thread may release.
#include <new>

#include "platform/win32/error.h"
#include "platform/win32/handle_table.h"
#include "platform/win32/waitable.h"

namespace win32 {
namespace {

// The whole count is one flag under the mutex from Waitable: Post sets it, and a satisfied wait
// clears it through ConsumeLocked.
class Semaphore final : public Waitable {
public:
    explicit Semaphore(bool available) : Waitable(ObjectKind::Semaphore), m_available(available) {}

    // false when the count would pass one; previous is set either way.
    bool Post(LONG releaseCount, LONG& previous) {
        std::lock_guard lock(m_mutex);
        previous = m_available ? 1 : 0;
        // A free semaphore (previous 1) has room for 0 more and a taken one (previous 0) for 1.
        // Subtracting from 1 instead of adding to releaseCount keeps a huge count from
        // overflowing. ReleaseSemaphore has already refused counts below 1.
        if (releaseCount > 1 - previous) return false;
        m_available = true;
        // The flag is set first and the mutex is still held, so a woken waiter finds the new
        // state.
        WakeWaitersLocked();
        return true;
    }

private:
    bool SignalledLocked() const override { return m_available; }
    void ConsumeLocked() override { m_available = false; }

    bool m_available;
};

}  // namespace
}  // namespace win32

HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES, LONG initialCount, LONG maximumCount, LPCSTR name) {
    win32::EnterLayer();
    if (name != nullptr) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A valid request for more, such as 0 of 5, ends here as unsupported, while 2 of 1 was already
    // refused as invalid. Past this test initialCount is 0 or 1.
    if (maximumCount != 1) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    auto* semaphore = new (std::nothrow) win32::Semaphore(initialCount == 1);
    if (semaphore == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    win32::Ref<win32::KernelObject> hold(semaphore);
    HANDLE handle = win32::InsertHandle(semaphore);
    if (handle == nullptr) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return handle;
}

BOOL ReleaseSemaphore(HANDLE handle, LONG releaseCount, LPLONG previousCount) {
    win32::EnterLayer();
    auto semaphore = win32::LookupHandleOf<win32::Semaphore>(handle, win32::ObjectKind::Semaphore);
    if (!semaphore) return win32::Fail(ERROR_INVALID_HANDLE);
    if (releaseCount <= 0) return win32::Fail(ERROR_INVALID_PARAMETER);
    LONG previous = 0;
    const bool released = semaphore->Post(releaseCount, previous);
    // Written even when the release is refused; the caller then reads 1.
    if (previousCount != nullptr) *previousCount = previous;
    return released ? TRUE : win32::Fail(ERROR_TOO_MANY_POSTS);
}
