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

// Unsigned subtraction stays right when the tick count wraps between the two readings: from
// 0xFFFFFFF0 to 0x10 it gives 32.
DWORD Elapsed(DWORD start) { return GetTickCount() - start; }

enum class Kind { Event, Semaphore };

// The event is manual-reset and starts signalled; the semaphore starts with its one permitted
// count.
HANDLE MakeSignalled(Kind kind) {
    return kind == Kind::Event ? CreateEventA(nullptr, TRUE, TRUE, nullptr) : CreateSemaphoreA(nullptr, 1, 1, nullptr);
}

struct TakeCase {
    const char* name;
    Kind kind;
    // Results of three waits with time-out 0 in a row.
    DWORD results[3];
};

const TakeCase kTakeCases[] = {
    {"an event stays signalled", Kind::Event, {WAIT_OBJECT_0, WAIT_OBJECT_0, WAIT_OBJECT_0}},
    {"the semaphore is taken once", Kind::Semaphore, {WAIT_OBJECT_0, WAIT_TIMEOUT, WAIT_TIMEOUT}},
};

TEST(Waits, TakingAnObjectConsumesWhatItsKindConsumes) {
    for (const TakeCase& c : kTakeCases) {
        SCOPED_TRACE(c.name);
        HANDLE object = MakeSignalled(c.kind);
        ASSERT_NE(object, nullptr);
        // A time-out of 0 tests the object without blocking, yet a successful wait still takes the
        // semaphore's count.
        for (DWORD expected : c.results) EXPECT_EQ(WaitForSingleObject(object, 0), expected);
        EXPECT_TRUE(CloseHandle(object));
    }
}

TEST(Waits, LowestSignalledIndexWinsAndOnlyItIsConsumed) {
    HANDLE first = CreateSemaphoreA(nullptr, 1, 1, nullptr);
    HANDLE second = CreateSemaphoreA(nullptr, 1, 1, nullptr);
    const HANDLE handles[] = {first, second};

    // Both have a count of 1, and index 0 wins. The next wait finds only the second, and the one
    // after that finds neither.
    EXPECT_EQ(WaitForMultipleObjects(2, handles, FALSE, 0), WAIT_OBJECT_0);
    // The second was signalled too but not returned, so it keeps its count.
    EXPECT_EQ(WaitForMultipleObjects(2, handles, FALSE, 0), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(WaitForMultipleObjects(2, handles, FALSE, 0), WAIT_TIMEOUT);

    HANDLE idle = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(ReleaseSemaphore(second, 1, nullptr));
    // An unsignalled event in front shows that position alone does not decide: index 1 is
    // returned.
    const HANDLE idleFirst[] = {idle, second};
    EXPECT_EQ(WaitForMultipleObjects(2, idleFirst, FALSE, 0), WAIT_OBJECT_0 + 1);

    for (HANDLE handle : {first, second, idle}) CloseHandle(handle);
}

TEST(Waits, ResetEventAndSetEventChangeTheState) {
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(SetEvent(event));
    // Setting an event that is already set succeeds and changes nothing; a single reset clears it.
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
    // The upper bound only catches a wait that overran badly, not a slow machine.
    EXPECT_LT(elapsed, kLongEnough);
    CloseHandle(event);
}

TEST(Waits, InfiniteWaitEndsWhenAnotherThreadSignals) {
    // Never signalled, so the wait can end only through the semaphore at index 1.
    HANDLE stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE work = CreateSemaphoreA(nullptr, 0, 1, nullptr);
    std::thread signaller([work] {
        // Gives the main thread time to block first. If it is late the result is the same, because
        // the release leaves a count for it to take.
        Sleep(50);
        ReleaseSemaphore(work, 1, nullptr);
    });
    const HANDLE handles[] = {stop, work};
    EXPECT_EQ(WaitForMultipleObjects(2, handles, FALSE, INFINITE), WAIT_OBJECT_0 + 1);
    // Joined before the handles are closed, since the thread uses one of them.
    signaller.join();
    EXPECT_EQ(WaitForSingleObject(work, 0), WAIT_TIMEOUT);  // taken by the wait
    CloseHandle(stop);
    CloseHandle(work);
}

TEST(Waits, AReleasedSemaphoreLetsExactlyOneOfTwoWaitersThrough) {
    HANDLE semaphore = CreateSemaphoreA(nullptr, 0, 1, nullptr);
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 2; ++i) {
        waiters.emplace_back([&] {
            // The waiter that gets nothing leaves after 1500 ms, so the joins below cannot hang.
            // The counter is atomic because both threads might raise it.
            if (WaitForSingleObject(semaphore, 1500) == WAIT_OBJECT_0) ++woken;
        });
    }
    Sleep(100);
    ReleaseSemaphore(semaphore, 1, nullptr);
    for (std::thread& waiter : waiters) waiter.join();
    EXPECT_EQ(woken.load(), 1);
    CloseHandle(semaphore);
}

TEST(Waits, ReleasingTheSemaphorePastOneFailsAndTellsThePreviousCount) {
    HANDLE semaphore = CreateSemaphoreA(nullptr, 0, 1, nullptr);
    // No semaphore count is negative, so a changed value proves that the call stored one, even
    // when it failed.
    LONG previous = -1;
    // Releasing 2 from a count of 0 would pass the maximum of 1. The whole release is refused and
    // nothing is added, as the previous count of 0 in the next call confirms.
    EXPECT_FALSE(ReleaseSemaphore(semaphore, 2, &previous));
    EXPECT_EQ(GetLastError(), ERROR_TOO_MANY_POSTS);
    EXPECT_EQ(previous, 0);

    previous = -1;
    EXPECT_TRUE(ReleaseSemaphore(semaphore, 1, &previous));
    EXPECT_EQ(previous, 0);

    previous = -1;
    EXPECT_FALSE(ReleaseSemaphore(semaphore, 1, &previous));
    EXPECT_EQ(GetLastError(), ERROR_TOO_MANY_POSTS);
    EXPECT_EQ(previous, 1);

    // One wait succeeds and the next times out, so the refused release left the count at 1.
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT);
    CloseHandle(semaphore);
}

// An auto-reset event or a counting semaphore would quietly behave as the
// kind provided; creating one fails instead.
TEST(Waits, KindsTheLayerDoesNotProvideAreRefused) {
    struct Case {
        const char* name;
        // A function and not a ready handle, so creation happens inside the loop, after the last
        // error has been cleared.
        HANDLE (*create)();
    };
    const Case cases[] = {
        {"auto-reset event", [] { return CreateEventA(nullptr, FALSE, FALSE, nullptr); }},
        {"named event", [] { return CreateEventA(nullptr, TRUE, FALSE, "stop"); }},
        {"semaphore of two", [] { return CreateSemaphoreA(nullptr, 1, 2, nullptr); }},
        {"named semaphore", [] { return CreateSemaphoreA(nullptr, 1, 1, "trace"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(c.create(), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    }
}

TEST(Waits, BadHandlesFailInsteadOfReachingAnything) {
    // Created signalled, so a wait that still honoured the old handle would succeed instead of
    // failing.
    HANDLE closed = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    ASSERT_TRUE(CloseHandle(closed));
    // The slot is likely reused at once; the old handle must still be refused.
    HANDLE reused = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    ASSERT_NE(reused, closed);

    // No handle, the invalid marker, a closed handle and a number that was never a handle.
    const HANDLE bad[] = {nullptr, INVALID_HANDLE_VALUE, closed, reinterpret_cast<HANDLE>(0x12345678)};
    for (HANDLE handle : bad) {
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(WaitForSingleObject(handle, 0), WAIT_FAILED);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        // The valid event comes first and is signalled, so the wait fails only if every handle is
        // checked before any object is tested.
        const HANDLE pair[] = {reused, handle};
        EXPECT_EQ(WaitForMultipleObjects(2, pair, FALSE, 0), WAIT_FAILED);
        EXPECT_FALSE(SetEvent(handle));
        EXPECT_FALSE(CloseHandle(handle));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    }
    CloseHandle(reused);
}

// Waiting for all, for none or for more than two objects.
TEST(Waits, WaitsTheLayerDoesNotProvideAreRefused) {
    HANDLE event = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    // The same signalled event fills all three places, so a wait that was accepted would succeed
    // at once. Waiting for all is refused even for a single object, where it would mean the same
    // as waiting for any.
    const HANDLE three[] = {event, event, event};
    struct Case {
        DWORD count;
        BOOL waitAll;
    };
    for (const Case c : {Case{1, TRUE}, Case{0, FALSE}, Case{3, FALSE}}) {
        SCOPED_TRACE(c.count);
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(WaitForMultipleObjects(c.count, three, c.waitAll, 0), WAIT_FAILED);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    CloseHandle(event);
}

TEST(Waits, AnObjectOutlivesItsHandleWhileAThreadWaitsOnIt) {
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE other = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // Starts at 0, which is also WAIT_OBJECT_0, so the final check cannot pass unless the waiter
    // stored its time-out.
    std::atomic<DWORD> result{0};
    std::thread waiter([&] {
        const HANDLE pair[] = {event, other};
        result = WaitForMultipleObjects(2, pair, FALSE, 400);
    });
    // The wait must have begun before the handle is closed, or it would be refused as a bad
    // handle.
    Sleep(100);
    EXPECT_TRUE(CloseHandle(event));
    // Creating and signalling new events must not disturb the wait on the
    // closed one, whose slot they may take.
    for (int i = 0; i < 8; ++i) {
        // Signalled from the start: a wait tied to the slot instead of the object would wake here
        // and return WAIT_OBJECT_0.
        HANDLE fresh = CreateEventA(nullptr, TRUE, TRUE, nullptr);
        SetEvent(fresh);
        CloseHandle(fresh);
    }
    waiter.join();
    // A time-out shows that the wait neither failed on the close nor woke for a newer event.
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
        // A new thread starts with no error and does not inherit the creator's.
        EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
        SetLastError(ERROR_INVALID_HANDLE);
    });
    // Joining first makes sure the other thread has set its error before this thread's is read
    // again.
    other.join();
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

}  // namespace
