/*
 * Blocks a thread until one of its objects can be taken, its time runs out or it is cut off. The
 * public calls check their arguments and turn handles into referenced objects; WaitForObjects then
 * makes sure of the doorbell and runs a Wait on the stack. Each pass of Run takes an object or
 * links into all of them, blocks in poll, unlinks, then drives transfers and serves calls before
 * trying again. Nothing stays linked while that other work runs.
 */
#include "platform/win32/wait.h"

#include <poll.h>

#include <algorithm>
#include <climits>

#include "platform/win32/clock.h"
#include "platform/win32/error.h"
#include "platform/win32/handle_table.h"

namespace win32 {
namespace {

// The doorbell, the wait service and one descriptor per object.
constexpr nfds_t kMaxDescriptors = 2 + kMaxWaitObjects;

// Lives on the waiting thread's stack while the objects' lists point into m_nodes, so each return
// from Run has to unlink first. The arrays are fixed, so count must not exceed kMaxWaitObjects.
class Wait {
public:
    Wait(ThreadContext& self, Waitable* const* objects, DWORD count) : m_self(self), m_objects(objects), m_count(count) {
        for (DWORD i = 0; i < count; ++i) m_nodes[i].thread = &self;
    }

    DWORD Run(DWORD milliseconds) {
        const bool infinite = milliseconds == INFINITE;
        const std::int64_t deadline = NowMs() + milliseconds;
        bool serviceUsable = true;
        for (;;) {
            if (m_self.cutOff.load()) Park();
            if (const DWORD taken = LinkAll(); taken != kNone) return taken;

            nfds_t used = 0;
            m_fds[used++] = pollfd{m_self.doorbell, POLLIN, 0};
            // Slot 0 belongs to the doorbell, so a serviceIndex of 0 means that the service is not
            // polled in this pass.
            nfds_t serviceIndex = 0;
            if (serviceUsable && m_self.serviceFd >= 0 && !m_self.serving) {
                serviceIndex = used;
                m_fds[used++] = pollfd{m_self.serviceFd, POLLIN, 0};
            }
            std::int64_t wake = infinite ? -1 : deadline;
            bool transfers = false;
            for (DWORD i = 0; i < m_count; ++i) {
                m_fdIndex[i] = 0;
                Attachment& attachment = m_attachments[i];
                if (!attachment.source) continue;
                std::int64_t transferDeadline = -1;
                // The request fills the next free slot, and used moves on only when it succeeds,
                // so the slot of a finished operation is reused.
                if (!attachment.source->PollRequest(attachment.operation, attachment.serial, m_fds[used],
                                                 transferDeadline)) {
                    attachment = {};
                    continue;
                }
                transfers = true;
                m_deadlines[i] = transferDeadline;
                m_fdIndex[i] = used++;
                // The earlier deadline wins: with 500 ms left on the wait and a transfer due in 20
                // ms, poll gets 20. In an infinite wait, wake is -1 and the transfer's deadline
                // replaces it.
                if (transferDeadline >= 0) wake = wake < 0 ? transferDeadline : std::min(wake, transferDeadline);
            }

            std::int64_t now = NowMs();
            const bool expired = !infinite && now >= deadline;
            if (expired && !transfers) {
                UnlinkAll(m_count);
                return WAIT_TIMEOUT;
            }
            int timeout = -1;
            if (expired) {
                timeout = 0;  // one look at the transfers, then the time-out
            } else if (wake >= 0) {
                timeout = static_cast<int>(std::clamp<std::int64_t>(wake - now, 0, INT_MAX));
            }
            // A failed poll, such as one interrupted by a signal, counts as no events, and the
            // loop comes round with the same deadline.
            if (poll(m_fds, used, timeout) < 0) {
                for (nfds_t i = 0; i < used; ++i) m_fds[i].revents = 0;
            }
            // Has to precede Drive and Serve: a wait made inside the service would use this same
            // doorbell, which linked nodes could still ring.
            UnlinkAll(m_count);

            now = NowMs();
            for (DWORD i = 0; i < m_count; ++i) {
                Attachment& attachment = m_attachments[i];
                if (!attachment.source) continue;
                const short revents = m_fds[m_fdIndex[i]].revents;
                if (revents != 0 || (m_deadlines[i] >= 0 && now >= m_deadlines[i])) {
                    attachment.source->Drive(attachment.operation, attachment.serial, revents, now);
                }
                attachment = {};
            }
            if (serviceIndex != 0) {
                const short revents = m_fds[serviceIndex].revents;
                // A broken descriptor would make poll return at once on every pass, so the rest of
                // this wait leaves it out.
                if ((revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) serviceUsable = false;
                if ((revents & POLLIN) != 0 && !m_self.cutOff.load()) Serve();
            }
            // The last look may have completed a transfer, so each object gets one more try,
            // lowest first, without being linked again.
            if (expired) {
                for (DWORD i = 0; i < m_count; ++i) {
                    if (m_objects[i]->TryAcquire()) return WAIT_OBJECT_0 + i;
                }
                return WAIT_TIMEOUT;
            }
        }
    }

private:
    static constexpr DWORD kNone = 0xFFFFFFFF;

    // Takes the lowest signalled object, or links a waiter into every one.
    DWORD LinkAll() {
        for (DWORD i = 0; i < m_count; ++i) {
            if (m_objects[i]->AcquireOrLink(m_nodes[i], m_attachments[i])) {
                // Object i was taken and not linked, so only those before it are unlinked: for i =
                // 1, just object 0.
                UnlinkAll(i);
                for (DWORD j = 0; j < i; ++j) m_attachments[j] = {};
                return WAIT_OBJECT_0 + i;
            }
        }
        return kNone;
    }

    // Once unlinked, no object can ring the doorbell, so draining it leaves
    // nothing stale behind for the next wait.
    void UnlinkAll(DWORD linked) {
        for (DWORD i = 0; i < linked; ++i) m_objects[i]->Unlink(m_nodes[i]);
        m_self.DrainDoorbell();
    }

    void Serve() {
        m_self.serving = true;
        m_self.serve(m_self.serviceContext);
        m_self.serving = false;
    }

    ThreadContext& m_self;
    Waitable* const* m_objects;
    const DWORD m_count;
    WaitNode m_nodes[kMaxWaitObjects];
    Attachment m_attachments[kMaxWaitObjects];
    std::int64_t m_deadlines[kMaxWaitObjects] = {};
    nfds_t m_fdIndex[kMaxWaitObjects] = {};
    pollfd m_fds[kMaxDescriptors] = {};
};

}  // namespace

DWORD WaitForObjects(Waitable* const* objects, DWORD count, DWORD milliseconds) {
    ThreadContext& self = CurrentThread();
    if (!self.EnsureDoorbell()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return WAIT_FAILED;
    }
    Wait wait(self, objects, count);
    return wait.Run(milliseconds);
}

}  // namespace win32

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
    win32::EnterLayer();
    if (count == 0 || count > win32::kMaxWaitObjects || handles == nullptr || waitAll != FALSE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    // These references keep the objects alive until the wait has unlinked its nodes from them.
    win32::Ref<win32::Waitable> held[win32::kMaxWaitObjects];
    win32::Waitable* objects[win32::kMaxWaitObjects] = {};
    for (DWORD i = 0; i < count; ++i) {
        win32::Ref<win32::KernelObject> object = win32::LookupHandle(handles[i]);
        if (!object || object->Kind() == win32::ObjectKind::Port) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        held[i] = std::move(object).As<win32::Waitable>();
        objects[i] = held[i].Get();
    }
    return win32::WaitForObjects(objects, count, milliseconds);
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}
