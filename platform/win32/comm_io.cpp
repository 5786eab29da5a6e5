// Serial transfers, with and without OVERLAPPED.
#include "platform/win32/error.h"
#include "platform/win32/handle_table.h"
#include "platform/win32/port.h"
#include "platform/win32/wait.h"

namespace win32 {
namespace {

// Gives an empty reference when the lookup finds no port for the handle; both callers turn that
// into ERROR_INVALID_HANDLE.
Ref<Port> LookupPort(HANDLE handle) { return LookupHandleOf<Port>(handle, ObjectKind::Port); }

// Starts a transfer and, unless the caller asked for overlapped completion
// on an overlapped handle, waits for its end. start(port, overlapped, event).
template <class StartTransfer>
BOOL Transfer(HANDLE file, LPOVERLAPPED overlapped, LPDWORD transferred, StartTransfer start) {
    EnterLayer();
    const Ref<Port> port = LookupPort(file);
    if (!port) return Fail(ERROR_INVALID_HANDLE);
    // Zeroed before the start, so a transfer that fails to start or is left pending leaves 0
    // behind. A bad handle returns earlier and leaves the caller's variable as it was.
    if (transferred != nullptr) *transferred = 0;

    // Stands in for the caller's record. It lives on this stack frame, which is why a call without
    // a record never returns ERROR_IO_PENDING below.
    OVERLAPPED own{};
    OVERLAPPED& record = overlapped != nullptr ? *overlapped : own;
    // A transfer without a record of its own still needs an event to wait
    // on; it comes from the pool like any other.
    const Ref<Event> event = overlapped != nullptr ? LookupHandleOf<Event>(overlapped->hEvent, ObjectKind::Event)
                                                   : Event::Create(false);
    // With a caller's record only its hEvent can be at fault, so a record must carry a valid event
    // handle; without one, the pool ran out of memory.
    if (!event) return Fail(overlapped != nullptr ? ERROR_INVALID_PARAMETER : ERROR_NOT_ENOUGH_MEMORY);

    switch (start(*port, record, event)) {
        // The last error stays as start left it.
        case Start::Failed:
            return FALSE;
        case Start::Pending:
            // Both conditions are needed. A record on a handle that is not overlapped is waited
            // for here, and so is a call without a record on an overlapped handle, since its
            // caller could not ask for the outcome later.
            if (overlapped != nullptr && port->Overlapped()) return Fail(ERROR_IO_PENDING);
            {
                DWORD error = 0;
                DWORD count = 0;
                Waitable* const waitOn = event.Get();
                // Only Result decides that the transfer is over. A signalled event merely leads to
                // another look, so a wakeup that comes too early does no harm.
                while (!port->Result(record, error, count)) {
                    if (WaitForObjects(&waitOn, 1, INFINITE) == WAIT_FAILED) return FALSE;
                }
            }
            break;
        case Start::Done:
            break;
    }
    DWORD error = 0;
    DWORD count = 0;
    // A transfer that was done at once has not been asked for its outcome yet, so both paths
    // collect it here. The count is stored before the error is judged, so a transfer that ends in
    // an error still reports its bytes.
    port->Result(record, error, count);
    if (transferred != nullptr) *transferred = count;
    return error == ERROR_SUCCESS ? TRUE : Fail(error);
}

}  // namespace
}  // namespace win32

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped) {
    // A null buffer is accepted for a transfer of 0 bytes. This check precedes the handle lookup,
    // so it decides the error when both are bad.
    if (buffer == nullptr && bytesToRead > 0) return win32::Fail(ERROR_INVALID_PARAMETER);
    return win32::Transfer(file, overlapped, bytesRead,
                           [&](win32::Port& port, OVERLAPPED& record, const win32::Ref<win32::Event>& event) {
                               return port.StartRead(static_cast<BYTE*>(buffer), bytesToRead, record, event);
                           });
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPOVERLAPPED overlapped) {
    if (buffer == nullptr && bytesToWrite > 0) return win32::Fail(ERROR_INVALID_PARAMETER);
    return win32::Transfer(file, overlapped, bytesWritten,
                           [&](win32::Port& port, OVERLAPPED& record, const win32::Ref<win32::Event>& event) {
                               return port.StartWrite(static_cast<const BYTE*>(buffer), bytesToWrite, record, event);
                           });
}

BOOL WaitCommEvent(HANDLE file, LPDWORD eventMask, LPOVERLAPPED overlapped) {
    if (eventMask == nullptr) return win32::Fail(ERROR_INVALID_PARAMETER);
    // There is no byte count to report, so Transfer gets null for it; the result reaches the
    // caller through eventMask.
    return win32::Transfer(file, overlapped, nullptr,
                           [&](win32::Port& port, OVERLAPPED& record, const win32::Ref<win32::Event>& event) {
                               return port.StartWaitEvent(eventMask, record, event);
                           });
}

BOOL GetOverlappedResult(HANDLE file, LPOVERLAPPED overlapped, LPDWORD bytesTransferred, BOOL wait) {
    win32::EnterLayer();
    const win32::Ref<win32::Port> port = win32::LookupPort(file);
    if (!port) return win32::Fail(ERROR_INVALID_HANDLE);
    if (overlapped == nullptr) return win32::Fail(ERROR_INVALID_PARAMETER);
    DWORD error = 0;
    DWORD count = 0;
    // A finished transfer is reported without touching its event, so hEvent matters only when
    // there is something to wait for.
    if (!port->Result(*overlapped, error, count)) {
        if (wait == FALSE) {
            // Nothing moves a transfer on behind the caller's back, so look
            // at the line once before calling it incomplete.
            port->Poke(*overlapped);
            if (!port->Result(*overlapped, error, count)) return win32::Fail(ERROR_IO_INCOMPLETE);
        } else {
            const auto event = win32::LookupHandleOf<win32::Event>(overlapped->hEvent, win32::ObjectKind::Event);
            if (!event) return win32::Fail(ERROR_INVALID_PARAMETER);
            win32::Waitable* const waitOn = event.Get();
            if (win32::WaitForObjects(&waitOn, 1, INFINITE) == WAIT_FAILED) return FALSE;
            // One wait, not a loop as in Transfer: if the event was signalled by something else,
            // such as SetEvent, the call ends with ERROR_IO_INCOMPLETE.
            if (!port->Result(*overlapped, error, count)) return win32::Fail(ERROR_IO_INCOMPLETE);
        }
    }
    if (bytesTransferred != nullptr) *bytesTransferred = count;
    return error == ERROR_SUCCESS ? TRUE : win32::Fail(error);
}
