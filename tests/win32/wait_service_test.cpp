// A thread that blocks in a wait goes on serving calls sent to it.
#include <gtest/gtest.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <thread>

#include "platform/win32/wait_service.h"
#include "platform/win32/win32.h"

namespace {

struct Service {
    int fd = -1;
    HANDLE done = nullptr;
    std::atomic<int> served{0};
    std::thread::id servedOn;
};

void Serve(void* context) {
    auto* service = static_cast<Service*>(context);
    std::uint64_t count = 0;
    ASSERT_EQ(read(service->fd, &count, sizeof count), static_cast<ssize_t>(sizeof count));
    service->servedOn = std::this_thread::get_id();
    // The served call finishes what the waiting thread waits for.
    if (++service->served == 2) SetEvent(service->done);
}

void Post(int fd) {
    const std::uint64_t one = 1;
    ASSERT_EQ(write(fd, &one, sizeof one), static_cast<ssize_t>(sizeof one));
}

TEST(WaitService, CallbackRunsOnTheWaitingThreadAndTheWaitGoesOn) {
    Service service;
    service.fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    ASSERT_GE(service.fd, 0);
    service.done = CreateEventA(nullptr, TRUE, FALSE, nullptr);

    win32::SetThreadWaitService(service.fd, Serve, &service);
    std::thread sender([&] {
        Post(service.fd);
        Sleep(50);
        Post(service.fd);
    });
    EXPECT_EQ(WaitForSingleObject(service.done, 10000), WAIT_OBJECT_0);
    sender.join();
    win32::SetThreadWaitService(-1, nullptr, nullptr);

    EXPECT_EQ(service.served.load(), 2);
    EXPECT_EQ(service.servedOn, std::this_thread::get_id());

    // Removed: a posted call waits for the thread's own loop.
    Post(service.fd);
    HANDLE idle = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    EXPECT_EQ(WaitForSingleObject(idle, 100), WAIT_TIMEOUT);
    EXPECT_EQ(service.served.load(), 2);
    CloseHandle(idle);

    CloseHandle(service.done);
    close(service.fd);
}

}  // namespace
