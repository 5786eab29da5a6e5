/*
 * Implements manual-reset events and the pool their memory returns to. Create takes an event from
 * the pool or allocates one, and Recycle puts it back. In between, a transfer attaches itself,
 * which clears the signal, and its completion sets it again. Each event's own mutex guards its
 * signal and attachment, while the pool's mutex guards the free list.
 */
#include "platform/win32/event.h"

#include <new>

#include "platform/win32/error.h"
#include "platform/win32/handle_table.h"

namespace win32 {
namespace {

struct EventPool {
    std::mutex mutex;
    Event* free = nullptr;
};

EventPool& Pool() {
    // Allocated and never destroyed, so an event recycled during program exit still finds its
    // pool.
    static EventPool& pool = *new EventPool;
    return pool;
}

}  // namespace

Ref<Event> Event::Create(bool initialState) {
    Event* event = nullptr;
    {
        EventPool& pool = Pool();
        std::lock_guard lock(pool.mutex);
        if (pool.free != nullptr) {
            event = pool.free;
            pool.free = event->m_nextFree;
            event->m_nextFree = nullptr;
        }
    }
    if (event == nullptr) event = new (std::nothrow) Event;
    if (event == nullptr) return {};
    // No lock is needed: the event has left the free list, and nobody else has a reference to it
    // yet.
    event->m_signalled = initialState;
    return Ref<Event>(event);
}

void Event::Set() {
    std::lock_guard lock(m_mutex);
    // Waiters were already woken when the signal was set, so a second Set has nothing to do.
    if (m_signalled) return;
    m_signalled = true;
    WakeWaitersLocked();
}

void Event::Reset() {
    std::lock_guard lock(m_mutex);
    m_signalled = false;
}

void Event::Attach(Attachment attachment) {
    // Declared before the lock, so the old attachment is destroyed only after the mutex is
    // released.
    Attachment previous;
    std::lock_guard lock(m_mutex);
    previous = std::move(m_attachment);
    m_attachment = std::move(attachment);
    m_signalled = false;
    // Wakes the waiters although the signal is now off, so that they notice the new transfer.
    WakeWaitersLocked();
}

void Event::Complete(std::uint64_t serial) {
    Attachment finished;
    std::lock_guard lock(m_mutex);
    // Only the matching transfer is detached; a newer one attached meanwhile stays. As in Attach,
    // the old attachment is destroyed after the unlock.
    if (m_attachment.serial == serial) finished = std::move(m_attachment);
    m_signalled = true;
    WakeWaitersLocked();
}

void Event::CopyAttachmentLocked(Attachment& attachment) const { attachment = m_attachment; }

void Event::Recycle() noexcept {
    // A pending transfer holds a reference, so none is attached here.
    m_signalled = false;
    EventPool& pool = Pool();
    std::lock_guard lock(pool.mutex);
    m_nextFree = pool.free;
    pool.free = this;
}

}  // namespace win32

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR name) {
    win32::EnterLayer();
    if (name != nullptr || manualReset == FALSE) {
        // Named events are shared between processes, and an auto-reset one
        // would be taken by a wait; the program creates neither.
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    // Any nonzero initialState counts as signalled.
    win32::Ref<win32::Event> event = win32::Event::Create(initialState != FALSE);
    HANDLE handle = event ? win32::InsertHandle(event.Get()) : nullptr;
    if (handle == nullptr) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return handle;
}

BOOL SetEvent(HANDLE handle) {
    win32::EnterLayer();
    win32::Ref<win32::Event> event = win32::LookupHandleOf<win32::Event>(handle, win32::ObjectKind::Event);
    if (!event) return win32::Fail(ERROR_INVALID_HANDLE);
    event->Set();
    return TRUE;
}

BOOL ResetEvent(HANDLE handle) {
    win32::EnterLayer();
    win32::Ref<win32::Event> event = win32::LookupHandleOf<win32::Event>(handle, win32::ObjectKind::Event);
    if (!event) return win32::Fail(ERROR_INVALID_HANDLE);
    event->Reset();
    return TRUE;
}
