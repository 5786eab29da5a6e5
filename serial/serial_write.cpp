// Writing bytes to the port and waiting until they have left it.
#include <algorithm>
#include <cstring>

#include "serial/serial_port.h"

namespace {

constexpr int kWriteChunk = 512;

// The driver signals nothing when its output queue drains, so the waits
// look again after a short sleep, for no longer than the write time-outs
// allow for the whole transfer: a device that has gone cannot hold the
// monitor, and the processor stays free meanwhile.
class TransmitWait {
public:
    TransmitWait(HANDLE port, int count) : m_port(port), m_start(GetTickCount()) {
        COMMTIMEOUTS timeouts = {};
        GetCommTimeouts(port, &timeouts);
        m_limit = timeouts.WriteTotalTimeoutConstant + timeouts.WriteTotalTimeoutMultiplier * static_cast<DWORD>(count);
        if (m_limit == 0) m_limit = kDefaultLimit;
    }

    // Until no character queued ahead of the others waits.
    bool UntilNoPriorityCharacter() {
        return Until([](const COMSTAT& status) { return status.fTxim == 0; });
    }

    // Until the output queue is empty.
    bool UntilSent() {
        return Until([](const COMSTAT& status) { return status.cbOutQue == 0; });
    }

private:
    static constexpr DWORD kDefaultLimit = 5000;

    template <class Done>
    bool Until(Done done) {
        for (;;) {
            DWORD errors = 0;
            COMSTAT status = {};
            if (!ClearCommError(m_port, &errors, &status)) return false;
            if (done(status)) return true;
            if (GetTickCount() - m_start >= m_limit) return false;
            Sleep(1);
        }
    }

    HANDLE m_port;
    DWORD m_start;
    DWORD m_limit;
};

bool WriteChunk(HANDLE port, const BYTE* staging, DWORD chunk, int overlapped, OVERLAPPED& record) {
    DWORD sent = 0;
    if (overlapped != 0) {
        if (!WriteFile(port, staging, chunk, &sent, &record)) {
            if (GetLastError() != ERROR_IO_PENDING) return false;
            if (!GetOverlappedResult(port, &record, &sent, TRUE)) return false;
        }
    } else if (!WriteFile(port, staging, chunk, &sent, nullptr)) {
        return false;
    }
    return sent == chunk;
}

}  // namespace

int WriteSerialPort(HANDLE port, const BYTE* bytes, int count, int overlapped, OVERLAPPED& record) {
    if (port == nullptr) return 1;

    const HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (event == nullptr) return 2;
    record.hEvent = event;

    TransmitWait wait(port, count);
    BYTE staging[kWriteChunk];
    for (int total = 0; total < count;) {
        const int chunk = std::min(count - total, kWriteChunk);
        std::memcpy(staging, bytes + total, static_cast<std::size_t>(chunk));
        if (!wait.UntilNoPriorityCharacter() || !WriteChunk(port, staging, static_cast<DWORD>(chunk), overlapped, record)) {
            CloseHandle(event);
            return 2;
        }
        ResetEvent(event);
        if (!wait.UntilNoPriorityCharacter()) {
            CloseHandle(event);
            return 2;
        }
        total += chunk;
    }
    CloseHandle(event);

    return wait.UntilSent() ? 0 : 2;
}
