// Events, the semaphore and the waits.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/win32/win32.h"

namespace {

// Generous bounds: timing is checked only where it is the behaviour, and a
// loaded machine or a sanitizer may slow everything down.
constexpr DWORD kLongEnough = 10000;

DWORD Elapsed(DWORD start) { return GetTickCount() - start; }

enum class Kind { ManualEvent, AutoEvent, Semaphore2 };

HANDLE MakeSignalled(Kind kind) {
    switch (kind) {
        case Kind::ManualEvent:
            return CreateEventA(nullptr, TRUE, TRUE, nullptr);
        case Kind::AutoEvent:
            return CreateEventA(nullptr, FALSE, TRUE, nullptr);
        case Kind::Semaphore2:
            return CreateSemaphoreA(nullptr, 2, 2, nullptr);
    }
    return nullptr;
}

struct TakeCase {
    const char* name;
    Kind kind;
    // Results of three waits with time-out 0 in a row.
    DWORD results[3];
};

const TakeCase kTakeCases[] = {
    {"manual reset stays signalled", Kind::ManualEvent, {WAIT_OBJECT_0, WAIT_OBJECT_0, WAIT_OBJECT_0}},
    {"auto reset is taken once", Kind::AutoEvent, {WAIT_OBJECT_0, WAIT_TIMEOUT, WAIT_TIMEOUT}},
    {"semaphore counts down", Kind::Semaphore2, {WAIT_OBJECT_0, WAIT_OBJECT_0, WAIT_TIMEOUT}},
};

TEST(Waits, TakingAnObjectConsumesWhatItsKindConsumes) {
    for (const TakeCase& c : kTakeCases) {
        SCOPED_TRACE(c.name);
        HANDLE object = MakeSignalled(c.kind);
        ASSERT_NE(object, nullptr);
        for (DWORD expected : c.results) EXPECT_EQ(WaitForSingleObject(object, 0), expected);
        EXPECT_TRUE(CloseHandle(object));
    }
}

TEST(Waits, LowestSignalledIndexWinsAndOnlyItIsConsumed) {
    HANDLE idle = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE first = CreateEventA(nullptr, FALSE, TRUE, nullptr);
    HANDLE second = CreateSemaphoreA(nullptr, 1, 1, nullptr);
    const HANDLE handles[] = {idle, first, second};

    EXPECT_EQ(WaitForMultipleObjects(3, handles, FALSE, 0), WAIT_OBJECT_0 + 1);
    // The semaphore was signalled too but not returned, so it keeps its count.
    EXPECT_EQ(WaitForMultipleObjects(3, handles, FALSE, 0), WAIT_OBJECT_0 + 2);
    EXPECT_EQ(WaitForMultipleObjects(3, handles, FALSE, 0), WAIT_TIMEOUT);

    for (HANDLE handle : handles) CloseHandle(handle);
}

TEST(Waits, ResetEventAndSetEventChangeTheState) {
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(SetEvent(event));
    EXPECT_TRUE(SetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ResetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    CloseHandle(event);
}

TEST(Waits, TimeOutAfterTheGivenTime) {
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    const DWORD start = GetTickCount();
    EXPECT_EQ(WaitForSingleObject(event, 150), WAIT_TIMEOUT);
    const DWORD elapsed = Elapsed(start);
    EXPECT_GE(elapsed, 150u);
    EXPECT_LT(elapsed, kLongEnough);
    CloseHandle(event);
}

TEST(Waits, InfiniteWaitEndsWhenAnotherThreadSignals) {
    HANDLE stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE work = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    std::thread signaller([work] {
        Sleep(50);
        SetEvent(work);
    });
    const HANDLE handles[] = {stop, work};
    EXPECT_EQ(WaitForMultipleObjects(2, handles, FALSE, INFINITE), WAIT_OBJECT_0 + 1);
    signaller.join();
    EXPECT_EQ(WaitForSingleObject(work, 0), WAIT_TIMEOUT);  // taken by the wait
    CloseHandle(stop);
    CloseHandle(work);
}

TEST(Waits, AnAutoResetEventReleasesExactlyOneOfTwoWaiters) {
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 2; ++i) {
        waiters.emplace_back([&] {
            if (WaitForSingleObject(event, 1500) == WAIT_OBJECT_0) ++woken;
        });
    }
    Sleep(100);
    SetEvent(event);
    for (std::thread& waiter : waiters) waiter.join();
    EXPECT_EQ(woken.load(), 1);
    CloseHandle(event);
}

TEST(Waits, ReleasingASemaphorePastItsMaximumFailsAndTellsThePreviousCount) {
    HANDLE semaphore = CreateSemaphoreA(nullptr, 1, 2, nullptr);
    LONG previous = -1;
    EXPECT_TRUE(ReleaseSemaphore(semaphore, 1, &previous));
    EXPECT_EQ(previous, 1);

    previous = -1;
    EXPECT_FALSE(ReleaseSemaphore(semaphore, 1, &previous));
    EXPECT_EQ(GetLastError(), ERROR_TOO_MANY_POSTS);
    EXPECT_EQ(previous, 2);

    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT);
    CloseHandle(semaphore);
}

TEST(Waits, BadHandlesFailInsteadOfReachingAnything) {
    HANDLE closed = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    ASSERT_TRUE(CloseHandle(closed));
    // The slot is likely reused at once; the old handle must still be refused.
    HANDLE reused = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    ASSERT_NE(reused, closed);

    const HANDLE bad[] = {nullptr, INVALID_HANDLE_VALUE, closed, reinterpret_cast<HANDLE>(0x12345678)};
    for (HANDLE handle : bad) {
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(WaitForSingleObject(handle, 0), WAIT_FAILED);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        const HANDLE pair[] = {reused, handle};
        EXPECT_EQ(WaitForMultipleObjects(2, pair, FALSE, 0), WAIT_FAILED);
        EXPECT_FALSE(SetEvent(handle));
        EXPECT_FALSE(CloseHandle(handle));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    }
    CloseHandle(reused);
}

TEST(Waits, WaitingForAllIsRefused) {
    HANDLE event = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    EXPECT_EQ(WaitForMultipleObjects(1, &event, TRUE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(WaitForMultipleObjects(0, &event, FALSE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    CloseHandle(event);
}

TEST(Waits, AnObjectOutlivesItsHandleWhileAThreadWaitsOnIt) {
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE other = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::atomic<DWORD> result{0};
    std::thread waiter([&] {
        const HANDLE pair[] = {event, other};
        result = WaitForMultipleObjects(2, pair, FALSE, 400);
    });
    Sleep(100);
    EXPECT_TRUE(CloseHandle(event));
    // Creating and signalling new events must not disturb the wait on the
    // closed one, whose slot they may take.
    for (int i = 0; i < 8; ++i) {
        HANDLE fresh = CreateEventA(nullptr, TRUE, TRUE, nullptr);
        SetEvent(fresh);
        CloseHandle(fresh);
    }
    waiter.join();
    EXPECT_EQ(result.load(), WAIT_TIMEOUT);
    CloseHandle(other);
}

TEST(Waits, SleepWaitsAtLeastTheGivenTime) {
    const DWORD start = GetTickCount();
    Sleep(60);
    EXPECT_GE(Elapsed(start), 60u);
}

TEST(Waits, LastErrorBelongsToTheThread) {
    SetLastError(ERROR_ACCESS_DENIED);
    std::thread other([] {
        EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
        SetLastError(ERROR_INVALID_HANDLE);
    });
    other.join();
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

}  // namespace
