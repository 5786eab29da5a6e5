// Reading an exact number of bytes from the port.
#include <algorithm>
#include <cstring>

#include "serial/serial_port.h"

namespace {

constexpr int kReadChunk = 1024;

// One chunk; the port's read time-outs end it at the latest.
bool ReadChunk(HANDLE port, BYTE* staging, DWORD chunk, int overlapped, OVERLAPPED& record) {
    DWORD received = 0;
    if (overlapped != 0) {
        if (!ReadFile(port, staging, chunk, &received, &record)) {
            if (GetLastError() != ERROR_IO_PENDING) return false;
            if (!GetOverlappedResult(port, &record, &received, TRUE)) return false;
        }
    } else if (!ReadFile(port, staging, chunk, &received, nullptr)) {
        return false;
    }
    return received == chunk;
}

}  // namespace

int ReadSerialPort(HANDLE port, BYTE* buffer, int count, int overlapped, OVERLAPPED& record) {
    if (port == nullptr) return 1;

    const HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (event == nullptr) return 2;
    record.hEvent = event;

    BYTE staging[kReadChunk];
    for (int total = 0; total < count;) {
        // Clears a line error; the error bits and queue counts are not needed.
        ClearCommError(port, nullptr, nullptr);
        const int chunk = std::min(count - total, kReadChunk);
        if (!ReadChunk(port, staging, static_cast<DWORD>(chunk), overlapped, record)) {
            CloseHandle(event);
            return 2;
        }
        std::memcpy(buffer + total, staging, static_cast<std::size_t>(chunk));
        total += chunk;
        ResetEvent(event);
    }
    buffer[count > 0 ? count : 0] = 0;

    CloseHandle(event);
    return 0;
}
