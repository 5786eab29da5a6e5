#include "serial/serial_line.h"

#include <algorithm>
#include <climits>

#include "serial/port_failure.h"
#include "serial/serial_port.h"

struct SerialLine::State {
    HANDLE port = nullptr;
    HANDLE stopEvent = nullptr;
    HANDLE commEvent = nullptr;
    HANDLE readEvent = nullptr;
    HANDLE writeEvent = nullptr;
    OVERLAPPED read = {};
    OVERLAPPED write = {};
    OVERLAPPED comm = {};
    std::string failureDetail;
};

namespace {

SerialLine::Problem ProblemOf(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return SerialLine::Problem::NoDevice;
    case ERROR_ACCESS_DENIED:
        return SerialLine::Problem::NoPermission;
    case ERROR_SHARING_VIOLATION:
        return SerialLine::Problem::InUse;
    default:
        return SerialLine::Problem::NotSerial;
    }
}

// One transfer started by start(moved) on an overlapped record, waited for
// if it did not end at once: the bytes moved, or none on failure.
template <class StartTransfer>
DWORD Transfer(HANDLE port, OVERLAPPED& record, StartTransfer start) {
    DWORD moved = 0;
    if (port == nullptr) return 0;
    ResetEvent(record.hEvent);
    if (start(moved)) return moved;
    if (GetLastError() != ERROR_IO_PENDING || !GetOverlappedResult(port, &record, &moved, TRUE)) return 0;
    return moved;
}

}  // namespace

SerialLine::SerialLine() : m_state(std::make_unique<State>()) {
    m_state->stopEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_state->commEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_state->readEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_state->writeEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_state->comm.hEvent = m_state->commEvent;
    m_state->read.hEvent = m_state->readEvent;
    m_state->write.hEvent = m_state->writeEvent;
}

SerialLine::~SerialLine() {
    Close();
    for (const HANDLE event : {m_state->writeEvent, m_state->readEvent, m_state->commEvent}) {
        if (event != nullptr) CloseHandle(event);
    }
    if (m_state->stopEvent != nullptr) CloseHandle(m_state->stopEvent);
}

SerialLine::Problem SerialLine::Open(const std::string& device) {
    Close();
    m_state->failureDetail.clear();
    DWORD error = ERROR_NOT_ENOUGH_MEMORY;
    if (m_state->stopEvent != nullptr && m_state->commEvent != nullptr && m_state->readEvent != nullptr &&
        m_state->writeEvent != nullptr) {
        if (OpenSerialPort(m_state->port, device.c_str(), 9600, 8, 1, 1, 1) != 0) {
            SetCommMask(m_state->port, EV_RXCHAR);
            return Problem::None;
        }
        error = GetLastError();
    }
    m_state->failureDetail = PortFailureDetail(device.c_str(), error);
    return ProblemOf(error);
}

const std::string& SerialLine::FailureDetail() const { return m_state->failureDetail; }

std::string SerialLine::DevicePath(const std::string& device) {
    char path[MAX_PATH * 4] = {};
    if (device.empty() || device[0] == '/' || QueryDosDeviceA(device.c_str(), path, sizeof path) == 0) return device;
    return path;
}

bool SerialLine::IsOpen() const { return m_state->port != nullptr; }

void SerialLine::Close() {
    if (m_state->port == nullptr) return;
    SetCommMask(m_state->port, 0);  // ends a comm wait still pending
    // Unlike the window, which closes long after its last reply, a reader
    // may close right after answering the history end: the output is left
    // to drain, or the unit would never see that reply.
    PurgeComm(m_state->port, PURGE_RXCLEAR);
    CloseHandle(m_state->port);
    m_state->port = nullptr;
    ResetEvent(m_state->commEvent);
}

SerialLine::Wait SerialLine::WaitForBytes(long timeoutMilliseconds, int& waiting) {
    waiting = 0;
    const HANDLE handles[2] = {m_state->stopEvent, m_state->commEvent};
    const DWORD start = GetTickCount();
    for (;;) {
        if (WaitForSingleObject(m_state->stopEvent, 0) == WAIT_OBJECT_0) return Wait::Stopped;
        if (m_state->port == nullptr) return Wait::Lost;

        DWORD limit = INFINITE;
        if (timeoutMilliseconds >= 0) {
            const DWORD passed = GetTickCount() - start;
            const auto total = static_cast<DWORD>(std::min<long>(timeoutMilliseconds, LONG_MAX));
            if (passed >= total) return Wait::TimedOut;
            limit = total - passed;
        }

        DWORD mask = 0;
        if (!WaitCommEvent(m_state->port, &mask, &m_state->comm) && GetLastError() != ERROR_IO_PENDING) {
            return Wait::Lost;
        }
        const DWORD woken = WaitForMultipleObjects(2, handles, FALSE, limit);
        if (woken != WAIT_OBJECT_0 + 1) {
            // The comm wait is still pending: setting the mask again ends it.
            SetCommMask(m_state->port, EV_RXCHAR);
            ResetEvent(m_state->commEvent);
            if (woken == WAIT_OBJECT_0) return Wait::Stopped;
            if (woken == WAIT_TIMEOUT) return Wait::TimedOut;
            return Wait::Lost;
        }

        DWORD errors = 0;
        COMSTAT status = {};
        const BOOL cleared = ClearCommError(m_state->port, &errors, &status);
        ResetEvent(m_state->commEvent);
        if (!cleared) return Wait::Lost;
        if ((mask & EV_RXCHAR) != 0 && status.cbInQue > 0) {
            waiting = static_cast<int>(std::min<DWORD>(status.cbInQue, INT_MAX));
            return Wait::Bytes;
        }
    }
}

// Read and Write make one transfer each on records of their own. The
// window's read and write functions make an event, clear the line errors
// and wait for the output queue on every call; here the wait just counted
// the bytes and cleared the errors, and the reply is due at once.
bool SerialLine::Read(unsigned char* buffer, int count) {
    if (count < 0) return false;
    const bool done = Transfer(m_state->port, m_state->read, [&](DWORD& moved) {
        return ReadFile(m_state->port, buffer, static_cast<DWORD>(count), &moved, &m_state->read);
    }) == static_cast<DWORD>(count);
    buffer[done ? count : 0] = 0;
    return done;
}

bool SerialLine::Write(const unsigned char* bytes, int count) {
    if (count < 0) return false;
    return Transfer(m_state->port, m_state->write, [&](DWORD& moved) {
        return WriteFile(m_state->port, bytes, static_cast<DWORD>(count), &moved, &m_state->write);
    }) == static_cast<DWORD>(count);
}

void SerialLine::Stop() { SetEvent(m_state->stopEvent); }
