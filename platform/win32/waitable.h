// Objects that a wait can block on. A thread that waits links a node into
// each object's list of waiters; an object that becomes signalled rings the
// doorbell of every waiter, so a waiter blocks in poll(2) with nothing to
// spin on.
#pragma once

#include <poll.h>

#include <cstdint>
#include <mutex>

#include "platform/win32/object.h"
#include "platform/win32/thread_context.h"

namespace win32 {

struct WaitNode {
    ThreadContext* thread = nullptr;
    WaitNode* previous = nullptr;
    WaitNode* next = nullptr;
};

// Something that completes pending transfers when its descriptor is ready
// or a deadline passes: the serial port.
class IoSource : public KernelObject {
public:
    using KernelObject::KernelObject;

    // What to poll for the operation; false when it is no longer pending.
    // deadline is -1 when the operation has none.
    virtual bool PollRequest(unsigned operation, std::uint64_t serial, pollfd& poll, std::int64_t& deadline) = 0;
    // Moves the operation on after poll reported revents (0 after a time-out).
    virtual void Drive(unsigned operation, std::uint64_t serial, short revents, std::int64_t now) = 0;
};

// The pending transfer that will signal an event.
struct Attachment {
    Ref<IoSource> source;
    unsigned operation = 0;
    std::uint64_t serial = 0;
};

class Waitable : public KernelObject {
public:
    using KernelObject::KernelObject;

    // Takes the object when it is signalled (the semaphore's count goes)
    // and returns true; otherwise links node as a waiter and copies the
    // pending transfer that would signal it.
    bool AcquireOrLink(WaitNode& node, Attachment& attachment);
    bool TryAcquire();
    void Unlink(WaitNode& node);

protected:
    virtual bool SignalledLocked() const = 0;
    virtual void ConsumeLocked() {}
    virtual void CopyAttachmentLocked(Attachment&) const {}
    void WakeWaitersLocked();

    std::mutex m_mutex;

private:
    WaitNode* m_waiters = nullptr;
};

}  // namespace win32
