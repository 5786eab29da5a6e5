// Manual-reset events. Every transfer creates and closes one, so closed
// events go back to a pool and are handed out again.
#pragma once

#include <cstdint>

#include "platform/win32/waitable.h"

namespace win32 {

class Event final : public Waitable {
public:
    // Empty when memory ran out.
    static Ref<Event> Create(bool initialState);

    void Set();
    void Reset();

    // A transfer now pending will signal the event: it is reset, and the
    // threads already waiting on it start to watch the transfer too.
    void Attach(Attachment attachment);
    // The transfer of that serial number completed.
    void Complete(std::uint64_t serial);

private:
    Event() : Waitable(ObjectKind::Event) {}

    bool SignalledLocked() const override { return m_signalled; }
    void CopyAttachmentLocked(Attachment& attachment) const override;
    void Recycle() noexcept override;

    bool m_signalled = false;
    Attachment m_attachment;
    Event* m_nextFree = nullptr;
};

}  // namespace win32
