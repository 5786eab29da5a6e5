// Waiting, without polling, for a device to change: a USB serial adapter
// plugged in again, its permissions set, or its other user gone. inotify
// watches the device's folder (the nearest one that exists, for a path
// such as /dev/serial/by-id/... whose folder goes with the last adapter)
// and the device itself.
#pragma once

#include <string>

enum class DeviceChange {
    Changed,  // something happened to the device or its folder: try again
    Stopped,  // stopFd became readable
    Failed,   // nothing can be watched
    TimedOut,
};

// Returns at once with Changed when the device exists and mustChange is
// false. Links are followed to the device they name. timeoutMilliseconds
// below 0 waits without a limit.
DeviceChange WaitForDeviceChange(const std::string& path, int stopFd, bool mustChange, long timeoutMilliseconds);

bool DeviceExists(const std::string& path);
