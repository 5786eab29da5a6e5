/*
 * Keeps an object's waiters in a doubly linked list of nodes that the waiting threads own;
 * testing, taking and linking all run under m_mutex.
 */
#include "platform/win32/waitable.h"

namespace win32 {

bool Waitable::AcquireOrLink(WaitNode& node, Attachment& attachment) {
    std::lock_guard lock(m_mutex);
    if (SignalledLocked()) {
        ConsumeLocked();
        return true;
    }
    // Still under the lock of the test above, so no signal can slip in between and find no waiter
    // to ring.
    node.previous = nullptr;
    node.next = m_waiters;
    if (m_waiters != nullptr) m_waiters->previous = &node;
    m_waiters = &node;
    CopyAttachmentLocked(attachment);
    return false;
}

bool Waitable::TryAcquire() {
    std::lock_guard lock(m_mutex);
    if (!SignalledLocked()) return false;
    ConsumeLocked();
    return true;
}

void Waitable::Unlink(WaitNode& node) {
    std::lock_guard lock(m_mutex);
    // Without a previous node this one is the head, so it must really be linked here, or the list
    // would be lost.
    if (node.previous != nullptr) {
        node.previous->next = node.next;
    } else {
        m_waiters = node.next;
    }
    if (node.next != nullptr) node.next->previous = node.previous;
    node.previous = node.next = nullptr;
}

// Needs m_mutex held. Nodes stay in the list; each waiter removes its own through Unlink.
void Waitable::WakeWaitersLocked() {
    for (WaitNode* node = m_waiters; node != nullptr; node = node->next) node->thread->Ring();
}

}  // namespace win32
