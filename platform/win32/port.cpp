#include "platform/win32/port.h"

#include <poll.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/win32/clock.h"
#include "platform/win32/comm_state.h"
#include "platform/win32/error.h"
#include "platform/win32/transient_errno.h"

namespace win32 {
namespace {

// What a standard serial driver starts with before SetupComm.
constexpr DWORD kDefaultQueue = 4096;
constexpr WORD kPropertiesVersion = 2;
constexpr DWORD kAllPurgeFlags = PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR;

// Serial numbers tell a transfer from a later one on the same event.
std::atomic<std::uint64_t> g_nextSerial{1};

bool DeviceGone(int error) { return error == EIO || error == ENXIO || error == ENODEV || error == EPIPE; }

// A negative time means no deadline: (-1, 500) gives 500, and two negative times give a negative
// one.
std::int64_t Earliest(std::int64_t a, std::int64_t b) {
    if (a < 0) return b;
    if (b < 0) return a;
    return a < b ? a : b;
}

}  // namespace

// The port owns device, which must not be null: the methods use it without a test until the handle
// is closed.
Port::Port(std::unique_ptr<CommDevice> device, bool overlapped)
    : IoSource(ObjectKind::Port),
      m_device(std::move(device)),
      m_overlapped(overlapped),
      m_inQueue(kDefaultQueue),
      m_outQueue(kDefaultQueue) {}

// Call with m_mutex held and before touching m_device, which is null once m_closed is set. A port
// both closed and lost reports the invalid handle.
bool Port::UsableLocked() {
    if (m_closed) return Fail(ERROR_INVALID_HANDLE);
    if (m_lost) return Fail(ERROR_DEVICE_NOT_CONNECTED);
    return true;
}

// ---- Settings ---------------------------------------------------------------

BOOL Port::Setup(DWORD inQueue, DWORD outQueue) {
    // The sizes are only recorded, for GetProperties to report; no buffer is made and the device
    // is not told.
    std::lock_guard lock(m_mutex);
    if (m_closed) return Fail(ERROR_INVALID_HANDLE);
    m_inQueue = inQueue;
    m_outQueue = outQueue;
    return TRUE;
}

BOOL Port::GetProperties(COMMPROP& properties) {
    COMMPROP full{};
    WORD packetLength = sizeof(COMMPROP);
    {
        std::lock_guard lock(m_mutex);
        if (m_closed) return Fail(ERROR_INVALID_HANDLE);
        const CommCapabilities capabilities = m_device->Capabilities();
        full.dwMaxBaud = capabilities.maxBaud;
        full.dwSettableBaud = capabilities.settableBaud;
        full.wSettableData = capabilities.settableData;
        full.wSettableStopParity = capabilities.settableStopParity;
        full.dwSettableParams = capabilities.settableParams;
        full.dwProvCapabilities = capabilities.providerCapabilities;
        full.dwCurrentTxQueue = m_outQueue;
        full.dwCurrentRxQueue = m_inQueue;
        if (capabilities.packetLength > packetLength) packetLength = capabilities.packetLength;
    }
    full.wPacketLength = packetLength;
    full.wPacketVersion = kPropertiesVersion;
    full.dwServiceMask = SP_SERIALCOMM;
    full.dwProvSubType = PST_RS232;
    // The caller's record may be shorter or longer: fill what fits (the
    // provider-specific part past the basic record is zero), and tell the
    // full length.
    const std::size_t room = properties.wPacketLength < packetLength ? properties.wPacketLength : packetLength;
    auto* bytes = reinterpret_cast<unsigned char*>(&properties);
    std::memcpy(bytes, &full, room < sizeof full ? room : sizeof full);
    // With a basic record of 64 bytes, a device length of 80 and room for 72, 64 bytes are copied,
    // 8 are zeroed and 80 is reported.
    if (room > sizeof full) std::memset(bytes + sizeof full, 0, room - sizeof full);
    properties.wPacketLength = packetLength;
    return TRUE;
}

BOOL Port::GetState(DCB& dcb) {
    std::lock_guard lock(m_mutex);
    if (m_closed) return Fail(ERROR_INVALID_HANDLE);
    // After a successful SetState the caller gets back the very DCB it set, including what termios
    // cannot express, and the device is not asked.
    if (m_stateSet) {
        dcb = m_state;
        return TRUE;
    }
    termios attributes{};
    if (const int error = m_device->GetAttributes(attributes); error != 0) {
        if (DeviceGone(error)) LoseDevice();
        return FailWithErrno(error);
    }
    dcb = DcbFromAttributes(attributes);
    return TRUE;
}

BOOL Port::SetState(const DCB& dcb) {
    std::lock_guard lock(m_mutex);
    if (!UsableLocked()) return FALSE;
    termios attributes{};
    // Starting from the current attributes keeps whatever ApplyDcb does not change.
    int error = m_device->GetAttributes(attributes);
    if (error == 0) {
        // A refused DCB returns before SetAttributes, so the device keeps its settings.
        if (!ApplyDcb(dcb, attributes)) return Fail(ERROR_INVALID_PARAMETER);
        error = m_device->SetAttributes(attributes);
        if (error == EINVAL) {
            // A pseudo-terminal is not a UART and may refuse the framing;
            // it carries bytes the same either way.
            attributes.c_cflag = (attributes.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR)) | CS8;
            error = m_device->SetAttributes(attributes);
        }
    }
    if (error != 0) {
        if (DeviceGone(error)) LoseDevice();
        return FailWithErrno(error);
    }
    // A pseudo-terminal has no modem lines; that is no reason to fail.
    m_device->SetModemLines(dcb.fDtrControl != DTR_CONTROL_DISABLE, dcb.fRtsControl != RTS_CONTROL_DISABLE);
    // Stored only once the device has accepted the attributes, so a failed call leaves GetState's
    // answer alone. It is the DCB as asked for: after the fallback above, a request for 7 data
    // bits still reads back as 7.
    m_state = dcb;
    m_stateSet = true;
    return TRUE;
}

BOOL Port::GetTimeouts(COMMTIMEOUTS& timeouts) {
    std::lock_guard lock(m_mutex);
    if (m_closed) return Fail(ERROR_INVALID_HANDLE);
    timeouts = m_timeouts;
    return TRUE;
}

BOOL Port::SetTimeouts(const COMMTIMEOUTS& timeouts) {
    std::lock_guard lock(m_mutex);
    if (m_closed) return Fail(ERROR_INVALID_HANDLE);
    // A transfer in progress keeps the plan or limit worked out when it started; the new values
    // count from the next one.
    m_timeouts = timeouts;
    return TRUE;
}

// A mask of 0 is accepted, and StartWaitEvent then fails until another is set.
BOOL Port::SetMask(DWORD mask) {
    std::lock_guard lock(m_mutex);
    if (m_closed) return Fail(ERROR_INVALID_HANDLE);
    m_mask = mask;
    // A new mask ends the wait in progress, which reports no event.
    if (m_pending[kWaitEvent].active) Complete(kWaitEvent, ERROR_SUCCESS);
    return TRUE;
}

BOOL Port::Purge(DWORD flags) {
    if (flags == 0 || (flags & ~kAllPurgeFlags) != 0) return Fail(ERROR_INVALID_PARAMETER);
    std::lock_guard lock(m_mutex);
    if (!UsableLocked()) return FALSE;
    if ((flags & PURGE_TXABORT) != 0 && m_pending[kWrite].active) Complete(kWrite, ERROR_OPERATION_ABORTED);
    if ((flags & PURGE_RXABORT) != 0 && m_pending[kRead].active) Complete(kRead, ERROR_OPERATION_ABORTED);
    int error = 0;
    if ((flags & PURGE_TXCLEAR) != 0) {
        error = m_device->Flush(TCOFLUSH);
        if (error == 0) m_outputMaybeQueued = false;
    }
    if (error == 0 && (flags & PURGE_RXCLEAR) != 0) {
        error = m_device->Flush(TCIFLUSH);
        if (error == 0) m_inputReported = 0;
    }
    if (error != 0) {
        if (DeviceGone(error)) LoseDevice();
        return FailWithErrno(error);
    }
    return TRUE;
}

BOOL Port::ClearError(DWORD* errors, COMSTAT* status) {
    // A failed call leaves nothing stale for a caller that does not check.
    if (errors != nullptr) *errors = 0;
    if (status != nullptr) *status = COMSTAT{};
    std::lock_guard lock(m_mutex);
    if (!UsableLocked()) return FALSE;
    // Termios keeps no line errors to clear; without a status to fill
    // there is nothing to ask the device.
    if (status == nullptr) return TRUE;
    int input = 0;
    int error = m_device->InputQueue(input);
    int output = 0;
    // When the queue is known to be empty the device is not asked, and output stays 0.
    if (error == 0 && m_outputMaybeQueued) {
        error = m_device->OutputQueue(output);
        if (error == 0 && output == 0) m_outputMaybeQueued = false;
    }
    if (error != 0) {
        if (DeviceGone(error)) LoseDevice();
        return FailWithErrno(error);
    }
    if (status != nullptr) {
        // Nothing here sends with TransmitCommChar, so fTxim stays 0.
        status->cbInQue = static_cast<DWORD>(input > 0 ? input : 0);
        status->cbOutQue = static_cast<DWORD>(output > 0 ? output : 0);
    }
    return TRUE;
}

// ---- Transfers ----------------------------------------------------------------

// A transfer or wait that needed no waiting: finished as a pending one would.
Start Port::DoneAtOnce(OVERLAPPED& overlapped, DWORD done, const Ref<Event>& event) {
    overlapped.Internal = ERROR_SUCCESS;
    overlapped.InternalHigh = done;
    event->Set();
    return Start::Done;
}

// The slot keeps plain pointers to overlapped and, once the caller fills them in, to the buffers,
// so these must stay valid until Complete. Result answers false as long as Internal holds
// kStatusPending.
std::uint64_t Port::Begin(Pending& pending, OVERLAPPED& overlapped, const Ref<Event>& event) {
    pending = Pending{};
    pending.active = true;
    pending.serial = g_nextSerial.fetch_add(1);
    pending.overlapped = &overlapped;
    pending.event = event;
    overlapped.Internal = kStatusPending;
    overlapped.InternalHigh = 0;
    return pending.serial;
}

Start Port::StartRead(BYTE* buffer, DWORD size, OVERLAPPED& overlapped, const Ref<Event>& event) {
    std::lock_guard lock(m_mutex);
    if (!UsableLocked()) return Start::Failed;
    if (m_pending[kRead].active) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return Start::Failed;
    }
    const ReadPlan plan = PlanRead(m_timeouts, size);
    const std::int64_t now = NowMs();
    DWORD done = 0;
    if (size > 0) {
        const ssize_t got = m_device->Read(buffer, size);
        if (got > 0) {
            done = static_cast<DWORD>(got);
            Consumed(got);
        } else if (TransferFailed(got)) {
            SetLastError(ERROR_DEVICE_NOT_CONNECTED);
            return Start::Failed;
        }
    }
    if (done == size || plan.returnAtOnce || (plan.returnOnFirstByte && done > 0)) {
        return DoneAtOnce(overlapped, done, event);
    }
    Pending& pending = m_pending[kRead];
    const std::uint64_t serial = Begin(pending, overlapped, event);
    pending.readBuffer = buffer;
    pending.size = size;
    pending.done = done;
    pending.plan = plan;
    pending.started = now;
    pending.lastByte = now;
    event->Attach(Attachment{Ref<IoSource>(this), kRead, serial});
    return Start::Pending;
}

Start Port::StartWrite(const BYTE* bytes, DWORD size, OVERLAPPED& overlapped, const Ref<Event>& event) {
    std::lock_guard lock(m_mutex);
    if (!UsableLocked()) return Start::Failed;
    if (m_pending[kWrite].active) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return Start::Failed;
    }
    DWORD done = 0;
    if (size > 0) {
        const ssize_t put = m_device->Write(bytes, size);
        if (put > 0) {
            done = static_cast<DWORD>(put);
            m_outputMaybeQueued = true;
        } else if (TransferFailed(put)) {
            SetLastError(ERROR_DEVICE_NOT_CONNECTED);
            return Start::Failed;
        }
    }
    if (done == size) {
        return DoneAtOnce(overlapped, done, event);
    }
    Pending& pending = m_pending[kWrite];
    const std::uint64_t serial = Begin(pending, overlapped, event);
    pending.writeBuffer = bytes;
    pending.size = size;
    pending.done = done;
    const std::int64_t limit = PlanWrite(m_timeouts, size);
    // A limit of 500 at time 2000 gives 2500; -1 lets the write wait without end.
    pending.writeLimit = limit >= 0 ? NowMs() + limit : -1;
    event->Attach(Attachment{Ref<IoSource>(this), kWrite, serial});
    return Start::Pending;
}

Start Port::StartWaitEvent(DWORD* eventMask, OVERLAPPED& overlapped, const Ref<Event>& event) {
    std::lock_guard lock(m_mutex);
    if (!UsableLocked()) return Start::Failed;
    if (m_mask == 0 || m_pending[kWaitEvent].active) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return Start::Failed;
    }
    if ((m_mask & EV_RXCHAR) != 0) {
        // Bytes that came while no wait was pending end this one at once;
        // bytes that an earlier wait reported and are still unread do not.
        int queued = 0;
        if (const int error = m_device->InputQueue(queued); error != 0) {
            if (DeviceGone(error)) {
                LoseDevice();
                SetLastError(ERROR_DEVICE_NOT_CONNECTED);
                return Start::Failed;
            }
            queued = 0;
        }
        if (queued > m_inputReported) {
            m_inputReported = queued;
            *eventMask = EV_RXCHAR;
            return DoneAtOnce(overlapped, 0, event);
        }
        m_inputReported = queued;
    }
    Pending& pending = m_pending[kWaitEvent];
    const std::uint64_t serial = Begin(pending, overlapped, event);
    pending.eventMask = eventMask;
    event->Attach(Attachment{Ref<IoSource>(this), kWaitEvent, serial});
    return Start::Pending;
}

int Port::Descriptor() {
    std::lock_guard lock(m_mutex);
    // A lost port still gives its descriptor, because the device is let go only in OnHandleClosed.
    return m_closed ? -1 : m_device->Descriptor();
}

bool Port::Result(const OVERLAPPED& overlapped, DWORD& error, DWORD& transferred) {
    // Complete writes Internal before InternalHigh; the lock keeps a reader from pairing the new
    // error with the old count.
    std::lock_guard lock(m_mutex);
    if (overlapped.Internal == kStatusPending) return false;
    error = static_cast<DWORD>(overlapped.Internal);
    transferred = static_cast<DWORD>(overlapped.InternalHigh);
    return true;
}

void Port::Poke(const OVERLAPPED& overlapped) {
    unsigned operation = kOperations;
    std::uint64_t serial = 0;
    {
        // The lock is dropped after the search because PollRequest and Drive take it themselves.
        // Should the transfer end in between, its serial no longer matches and they do nothing.
        std::lock_guard lock(m_mutex);
        for (unsigned i = 0; i < kOperations; ++i) {
            if (m_pending[i].active && m_pending[i].overlapped == &overlapped) {
                operation = i;
                serial = m_pending[i].serial;
            }
        }
    }
    if (operation == kOperations) return;
    pollfd ready{};
    std::int64_t deadline = -1;
    if (!PollRequest(operation, serial, ready, deadline)) return;
    // With no events Drive still checks the deadline, so a failed poll does not hold up a timeout.
    if (poll(&ready, 1, 0) < 0) ready.revents = 0;
    Drive(operation, serial, ready.revents, NowMs());
}

bool Port::PollRequest(unsigned operation, std::uint64_t serial, pollfd& ready, std::int64_t& deadline) {
    std::lock_guard lock(m_mutex);
    if (operation >= kOperations) return false;
    const Pending& pending = m_pending[operation];
    if (!pending.active || pending.serial != serial) return false;
    ready = pollfd{m_device->Descriptor(), 0, 0};
    deadline = -1;
    switch (operation) {
        case kRead:
            ready.events = POLLIN;
            deadline = ReadDeadline(pending);
            break;
        case kWrite:
            ready.events = POLLOUT;
            deadline = pending.writeLimit;
            break;
        default:
            // Still polled without EV_RXCHAR, to notice a device that goes.
            // Termios tells only that bytes wait, not that more came: while
            // reported bytes are left unread, the queue is looked at again
            // every few milliseconds instead.
            ready.events = (m_mask & EV_RXCHAR) != 0 && m_inputReported == 0 ? POLLIN : 0;
            if ((m_mask & EV_RXCHAR) != 0 && m_inputReported > 0) deadline = NowMs() + kUnreadRecheckMs;
            break;
    }
    return true;
}

void Port::Drive(unsigned operation, std::uint64_t serial, short revents, std::int64_t now) {
    std::lock_guard lock(m_mutex);
    if (operation >= kOperations) return;
    Pending& pending = m_pending[operation];
    if (!pending.active || pending.serial != serial) return;
    if ((revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
        LoseDevice();
        return;
    }
    switch (operation) {
        case kRead:
            if ((revents & POLLIN) != 0 && !ReadMore(pending, now)) return;
            if (ReadFinished(pending, now)) Complete(kRead, ERROR_SUCCESS);
            break;
        case kWrite:
            if ((revents & POLLOUT) != 0 && !WriteMore(pending)) return;
            if (pending.done == pending.size || (pending.writeLimit >= 0 && now >= pending.writeLimit)) {
                Complete(kWrite, ERROR_SUCCESS);
            }
            break;
        default:
            if ((m_mask & EV_RXCHAR) != 0 && ((revents & POLLIN) != 0 || m_inputReported > 0)) {
                int queued = 0;
                if (m_device->InputQueue(queued) == 0 && queued > m_inputReported) {
                    m_inputReported = queued;
                    Complete(kWaitEvent, ERROR_SUCCESS, EV_RXCHAR);
                }
            }
            break;
    }
}

void Port::OnHandleClosed() {
    std::lock_guard lock(m_mutex);
    m_closed = true;
    // The order matters: m_closed turns new calls away, the transfers end, and only then does the
    // device go, even if others still hold the port.
    for (unsigned i = 0; i < kOperations; ++i) {
        if (m_pending[i].active) Complete(static_cast<Operation>(i), ERROR_OPERATION_ABORTED);
    }
    m_device.reset();
}

// Call with m_mutex held and the slot active. The results are written first, then the slot is
// emptied, and the event is told last, so whoever it wakes finds the transfer over and the slot
// free. The event and serial are taken out beforehand because the reset clears them.
void Port::Complete(Operation operation, DWORD error, DWORD events) {
    Pending& pending = m_pending[operation];
    pending.overlapped->Internal = error;
    pending.overlapped->InternalHigh = pending.done;
    if (operation == kWaitEvent) *pending.eventMask = events;
    const Ref<Event> event = std::move(pending.event);
    const std::uint64_t serial = pending.serial;
    pending = Pending{};
    event->Complete(serial);
}

// A second call does no harm, as it finds no active slot. m_device is kept, so Descriptor and
// GetProperties can still use it.
void Port::LoseDevice() {
    // Every transfer in progress ends once with the error; from now on the
    // calls fail at once and signal nothing, so no wait can fire again.
    m_lost = true;
    for (unsigned i = 0; i < kOperations; ++i) {
        if (m_pending[i].active) Complete(static_cast<Operation>(i), ERROR_DEVICE_NOT_CONNECTED);
    }
}

bool Port::TransferFailed(ssize_t result) {
    // read(2) gives 0 only on a line that has hung up (VMIN is 1).
    if (result < 0 && TransientErrno(errno)) return false;
    LoseDevice();
    return true;
}

bool Port::ReadMore(Pending& pending, std::int64_t now) {
    const ssize_t got = m_device->Read(pending.readBuffer + pending.done, pending.size - pending.done);
    if (got > 0) {
        pending.done += static_cast<DWORD>(got);
        Consumed(got);
        pending.lastByte = now;
        return true;
    }
    return !TransferFailed(got);
}

bool Port::WriteMore(Pending& pending) {
    const ssize_t put = m_device->Write(pending.writeBuffer + pending.done, pending.size - pending.done);
    if (put > 0) {
        pending.done += static_cast<DWORD>(put);
        m_outputMaybeQueued = true;
        return true;
    }
    return !TransferFailed(put);
}

// The gap timeout counts only after the first byte. Started at 1000 with a total of 500, a read
// ends at 1500; with a byte at 1200 and an interval of 50, it ends at 1250.
std::int64_t Port::ReadDeadline(const Pending& pending) const {
    const std::int64_t total = pending.plan.total >= 0 ? pending.started + pending.plan.total : -1;
    const bool gapCounts = pending.plan.interval >= 0 && pending.done > 0;
    const std::int64_t gap = gapCounts ? pending.lastByte + pending.plan.interval : -1;
    return Earliest(total, gap);
}

bool Port::ReadFinished(const Pending& pending, std::int64_t now) const {
    if (pending.done == pending.size || (pending.plan.returnOnFirstByte && pending.done > 0)) return true;
    const std::int64_t deadline = ReadDeadline(pending);
    // With no deadline, only arriving bytes can finish the read.
    return deadline >= 0 && now >= deadline;
}

}  // namespace win32
