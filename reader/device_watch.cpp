/*
 * Blocks until something happens around a device path, with inotify watches and a poll that also
 * covers the stop descriptor. WaitForDeviceChange follows the path's links, sets its watches, and
 * polls until an event, a stop, a failure or the deadline. The events are not read or sorted, so
 * Changed only tells the caller to look at the device again.
 */
#include "reader/device_watch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <vector>

namespace {

// Bounds the walk, so that links naming each other still come to an end.
constexpr int kMostLinks = 16;

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Where the path ends up after its links, as far as they can be read; a
// link to a device that is gone names where the device will appear.
std::string Target(std::string path) {
    for (int i = 0; i < kMostLinks; ++i) {
        char target[PATH_MAX];
        const ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
        if (length <= 0) break;
        const std::string next(target, static_cast<std::size_t>(length));
        // A relative link counts from the folder it lies in: /dev/serial/by-id/x naming
        // ../../ttyUSB0 gives /dev/serial/by-id/../../ttyUSB0.
        path = next[0] == '/' ? next : FolderOf(path) + "/" + next;
    }
    return path;
}

// Climbs until a folder exists: /dev/serial/by-id/x gives /dev while there is no /dev/serial.
// Stopping at "/" or "." ends the loop.
std::string NearestFolder(const std::string& path) {
    std::string folder = FolderOf(path);
    struct stat status {};
    while (folder != "/" && folder != "." && stat(folder.c_str(), &status) != 0) folder = FolderOf(folder);
    return folder;
}

}  // namespace

bool DeviceExists(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0;
}

DeviceChange WaitForDeviceChange(const std::string& path, int stopFd, bool mustChange, long timeoutMilliseconds) {
    if (!mustChange && DeviceExists(path)) return DeviceChange::Changed;

    const int fd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (fd < 0) return DeviceChange::Failed;
    constexpr std::uint32_t kFolderEvents = IN_CREATE | IN_MOVED_TO | IN_ATTRIB | IN_DELETE | IN_DELETE_SELF;
    // A close event shows that a program has let go of the device, IN_ATTRIB that its permissions
    // may have changed.
    constexpr std::uint32_t kDeviceEvents = IN_ATTRIB | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE | IN_DELETE_SELF;
    const std::string target = Target(path);
    bool watched = inotify_add_watch(fd, NearestFolder(target).c_str(), kFolderEvents) >= 0;
    // The link itself may be pointed elsewhere.
    if (target != path) watched = inotify_add_watch(fd, NearestFolder(path).c_str(), kFolderEvents) >= 0 || watched;
    if (DeviceExists(target)) watched = inotify_add_watch(fd, target.c_str(), kDeviceEvents) >= 0 || watched;
    // One watch that could be set is enough to go on.
    if (!watched) {
        close(fd);
        return DeviceChange::Failed;
    }
    // It may have come while the watches were being set.
    if (!mustChange && DeviceExists(path)) {
        close(fd);
        return DeviceChange::Changed;
    }

    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMilliseconds, 0L));
    pollfd fds[2] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
    DeviceChange change = DeviceChange::Changed;
    for (;;) {
        int wait = -1;
        if (timeoutMilliseconds >= 0) {
            // Rounded up, so that the last fraction of a millisecond waits 1 instead of spinning
            // with 0. After an interrupted poll only the remainder is waited.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            wait = static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
        }
        const int ready = poll(fds, 2, wait);
        if (ready < 0) {
            if (errno == EINTR) continue;
            change = DeviceChange::Failed;
            break;
        }
        if (ready == 0) {
            change = DeviceChange::TimedOut;
            break;
        }
        // Tested before the inotify descriptor, so a stop wins when both are ready.
        if ((fds[1].revents & POLLIN) != 0) {
            change = DeviceChange::Stopped;
            break;
        }
        if ((fds[0].revents & POLLIN) != 0) break;
    }
    close(fd);
    return change;
}
