// Threads, and cutting a thread off with TerminateThread.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "platform/win32/win32.h"

namespace {

constexpr DWORD kLongEnough = 10000;

struct Started {
    std::atomic<bool> ran{false};
    std::atomic<DWORD> id{0};
};

DWORD RecordAndReturn42(LPVOID parameter) {
    auto* run = static_cast<Started*>(parameter);
    run->id = GetCurrentThreadId();
    run->ran = true;
    return 42;
}

TEST(Threads, SuspendedThreadRunsOnlyAfterItsLastResume) {
    Started run;
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, RecordAndReturn42, &run, CREATE_SUSPENDED, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_NORMAL));

    Sleep(50);
    EXPECT_FALSE(run.ran.load());
    DWORD exitCode = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &exitCode));
    EXPECT_EQ(exitCode, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);

    EXPECT_EQ(ResumeThread(thread), 1u);
    ASSERT_EQ(WaitForSingleObject(thread, kLongEnough), WAIT_OBJECT_0);
    EXPECT_TRUE(run.ran.load());
    EXPECT_EQ(run.id.load(), id);
    EXPECT_NE(id, GetCurrentThreadId());
    EXPECT_TRUE(GetExitCodeThread(thread, &exitCode));
    EXPECT_EQ(exitCode, 42u);
    EXPECT_EQ(ResumeThread(thread), 0u);  // running threads have no suspend count
    EXPECT_TRUE(CloseHandle(thread));
}

// Where the thread is when it is cut off.
enum class Place { BlockedInAWait, RunningOutsideTheLayer, NotYetResumed };

struct Victim {
    Place place = Place::BlockedInAWait;
    HANDLE never = nullptr;       // an event nobody signals before the cut-off
    HANDLE inside = nullptr;      // set when the thread reached its place
    std::atomic<bool> spin{true};
    std::atomic<bool> returned{false};
};

DWORD VictimMain(LPVOID parameter) {
    auto* victim = static_cast<Victim*>(parameter);
    SetEvent(victim->inside);
    if (victim->place == Place::BlockedInAWait) {
        WaitForSingleObject(victim->never, INFINITE);
    } else {
        while (victim->spin.load()) {
        }
        GetTickCount();  // the first call into the layer after the cut-off
    }
    victim->returned = true;
    return 0;
}

struct CutOffCase {
    const char* name;
    Place place;
};

const CutOffCase kCutOffCases[] = {
    {"blocked in a wait", Place::BlockedInAWait},
    {"running outside the layer", Place::RunningOutsideTheLayer},
    {"never resumed", Place::NotYetResumed},
};

TEST(Threads, TerminateCutsTheThreadOffWhereverItIs) {
    // Parked threads keep what they point at until the process ends.
    static auto& victims = *new std::vector<std::unique_ptr<Victim>>;
    for (const CutOffCase& c : kCutOffCases) {
        SCOPED_TRACE(c.name);
        Victim* victim = victims.emplace_back(std::make_unique<Victim>()).get();
        victim->place = c.place;
        victim->never = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        victim->inside = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        HANDLE thread = CreateThread(nullptr, 0, VictimMain, victim, CREATE_SUSPENDED, nullptr);
        ASSERT_NE(thread, nullptr);
        if (c.place != Place::NotYetResumed) {
            ResumeThread(thread);
            ASSERT_EQ(WaitForSingleObject(victim->inside, kLongEnough), WAIT_OBJECT_0);
            Sleep(50);  // let it block in its wait
        }

        EXPECT_TRUE(TerminateThread(thread, 0xFFFFFFFF));
        // Signalled at once, whatever the thread is doing.
        EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
        DWORD exitCode = 0;
        EXPECT_TRUE(GetExitCodeThread(thread, &exitCode));
        EXPECT_EQ(exitCode, 0xFFFFFFFFu);

        // Whatever would let it go on, it never returns to its caller.
        victim->spin = false;
        SetEvent(victim->never);
        ResumeThread(thread);
        Sleep(100);
        EXPECT_FALSE(victim->returned.load());
        // It holds nothing of the layer: the objects it used still work.
        EXPECT_TRUE(ResetEvent(victim->never));
        EXPECT_EQ(WaitForSingleObject(victim->never, 0), WAIT_TIMEOUT);
        // A second terminate changes nothing.
        EXPECT_TRUE(TerminateThread(thread, 5));
        EXPECT_TRUE(GetExitCodeThread(thread, &exitCode));
        EXPECT_EQ(exitCode, 0xFFFFFFFFu);
        EXPECT_TRUE(CloseHandle(thread));
    }
}

TEST(Threads, ThreadCallsOnBadHandlesFail) {
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    DWORD exitCode = 0;
    EXPECT_EQ(ResumeThread(event), 0xFFFFFFFFu);
    EXPECT_FALSE(GetExitCodeThread(event, &exitCode));
    EXPECT_FALSE(TerminateThread(nullptr, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    CloseHandle(event);
}

}  // namespace
