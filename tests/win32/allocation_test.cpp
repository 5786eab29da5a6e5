// The receive path allocates nothing once warmed up: every transfer creates
// and closes an event, and none of that may reach the heap.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/win32/win32.h"
#include "tests/win32/pty_port.h"

// The replacements below pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

// Thread-local, so an allocation made on another thread while a cycle runs is not counted. It
// needs no dynamic initialisation, so operator new can read it without setting anything up.
thread_local bool t_counting = false;
std::atomic<int> g_allocations{0};

// Leaves a failed malloc to the callers: the throwing forms of operator new turn null into
// bad_alloc, the nothrow forms hand it on.
void* Allocate(std::size_t size) {
    if (t_counting) ++g_allocations;
    // malloc(0) may return null, which the throwing forms would take for exhausted memory, so a
    // request for 0 bytes asks for 1.
    return std::malloc(size != 0 ? size : 1);
}

}  // namespace

void* operator new(std::size_t size) {
    void* memory = Allocate(size);
    if (memory == nullptr) throw std::bad_alloc();
    return memory;
}
void* operator new[](std::size_t size) {
    void* memory = Allocate(size);
    if (memory == nullptr) throw std::bad_alloc();
    return memory;
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

using NoAllocation = PtyPort;

// One batch as the monitor handles it: the comm wait, the read of what
// waits, and the one-byte reply, each transfer with an event of its own.
struct Cycle {
    HANDLE port;
    int master;
    // Index 0 is the stop event, index 1 the comm wait's. The wait reports the lowest signalled
    // index, so a result of 1 also shows that the stop event is not set.
    HANDLE pair[2];
    OVERLAPPED* commWait;
    HANDLE semaphore;
    // Failures are counted rather than asserted on the spot, because building a gtest failure
    // message can itself allocate.
    int failures = 0;

    void Check(bool ok) {
        if (!ok) ++failures;
    }

    // Each run must leave the port as it found it, with the input read empty and the events reset,
    // because the next run begins by expecting a wait that stays pending.
    void Run() {
        DWORD mask = 0;
        Check(WaitForSingleObject(pair[0], 0) == WAIT_TIMEOUT);
        Check(!WaitCommEvent(port, &mask, commWait) && GetLastError() == ERROR_IO_PENDING);
        Check(write(master, "\x23", 1) == 1);
        Check(WaitForMultipleObjects(2, pair, FALSE, INFINITE) == WAIT_OBJECT_0 + 1 && mask == EV_RXCHAR);

        DWORD errors = 0;
        COMSTAT status{};
        Check(ClearCommError(port, &errors, &status) && status.cbInQue == 1);

        // A read that completes at once, then one that has to wait.
        OVERLAPPED read{};
        read.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        BYTE bytes[4];
        DWORD got = 0;
        Check(ReadFile(port, bytes, 1, &got, &read) && got == 1);
        ResetEvent(read.hEvent);
        // The queue is empty here and the same thread sends the two bytes on the next line, so
        // this call has to return pending instead of blocking.
        Check(!ReadFile(port, bytes, 2, &got, &read) && GetLastError() == ERROR_IO_PENDING);
        Check(write(master, "\x24\x25", 2) == 2);
        Check(GetOverlappedResult(port, &read, &got, TRUE) && got == 2);
        CloseHandle(read.hEvent);

        OVERLAPPED reply{};
        reply.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        const BYTE accepted = 0xAA;
        DWORD sent = 0;
        Check(ClearCommError(port, &errors, &status) && status.fTxim == 0);
        Check(WriteFile(port, &accepted, 1, &sent, &reply) && sent == 1);
        ResetEvent(reply.hEvent);
        CloseHandle(reply.hEvent);
        Check(ClearCommError(port, &errors, &status) && status.cbOutQue == 0);
        // A manual-reset event stays signalled, and the next run must not see this run's arrival.
        ResetEvent(commWait->hEvent);

        Check(WaitForSingleObject(semaphore, INFINITE) == WAIT_OBJECT_0);
        Check(ReleaseSemaphore(semaphore, 1, nullptr) != FALSE);
        Check(SetEvent(pair[0]) && ResetEvent(pair[0]));

        char echoed = 0;
        Check(read_reply(echoed) && echoed == '\xAA');
    }

    bool read_reply(char& byte) const { return ::read(master, &byte, 1) == 1; }
};

TEST_F(NoAllocation, ReceivePathAllocatesNothingAfterWarmUp) {
    ASSERT_NE(Open(), INVALID_HANDLE_VALUE);
    // The two-byte read may take 50 * 2 + 500 = 600 ms in total, the one-byte reply 5 * 1 + 50 =
    // 55 ms.
    COMMTIMEOUTS timeouts{65535, 50, 500, 5, 50};
    ASSERT_TRUE(SetCommTimeouts(m_port, &timeouts));
    ASSERT_TRUE(SetCommMask(m_port, EV_RXCHAR));
    HANDLE stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    OVERLAPPED commWait{};
    commWait.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE semaphore = CreateSemaphoreA(nullptr, 1, 1, nullptr);

    Cycle cycle{m_port, m_master, {stop, commWait.hEvent}, &commWait, semaphore};
    // Three uncounted runs let one-time allocations happen first. A failure here stops the test
    // before anything is counted.
    for (int i = 0; i < 3; ++i) cycle.Run();
    ASSERT_EQ(cycle.failures, 0);

    t_counting = true;
    for (int i = 0; i < 20; ++i) cycle.Run();
    t_counting = false;
    EXPECT_EQ(cycle.failures, 0);
    EXPECT_EQ(g_allocations.load(), 0);

    CloseHandle(semaphore);
    CloseHandle(commWait.hEvent);
    CloseHandle(stop);
}

}  // namespace
