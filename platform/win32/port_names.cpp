#include "platform/win32/port_names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

namespace win32 {
namespace {

// The link each port was seen as in this process, and where it last
// pointed. Kept by the link's path: another configuration folder is
// another set of links.
struct SeenLink {
    std::string path;
    std::string target;
};

std::mutex g_seenMutex;
SeenLink g_seen[10];

// Where the link points, a relative target taken from the link's folder;
// empty when it is no link.
std::string LinkTarget(const std::string& link) {
    char target[4096];
    const ssize_t length = readlink(link.c_str(), target, sizeof target);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) return {};
    const std::string to(target, static_cast<std::size_t>(length));
    return to.front() == '/' ? to : link.substr(0, link.rfind('/') + 1) + to;
}

}  // namespace

std::string PortLinkPath(int number, const char* xdgConfigHome, const char* home) {
    std::string folder;
    // The base directory rules ignore a relative XDG_CONFIG_HOME.
    if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') {
        folder = xdgConfigHome;
    } else if (home != nullptr && home[0] != '\0') {
        folder = std::string(home) + "/.config";
    } else {
        return {};
    }
    return folder + "/tollvue/ports/com" + std::to_string(number);
}

std::string PortDevicePath(int number) {
    const std::string link = PortLinkPath(number, std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    if (!link.empty() && number >= 1 && number <= 9) {
        struct stat status {};
        const bool there = lstat(link.c_str(), &status) == 0;
        const std::lock_guard<std::mutex> lock(g_seenMutex);
        SeenLink& seen = g_seen[number];
        if (there) {
            if (seen.path != link) seen = {link, {}};
            if (const std::string target = LinkTarget(link); !target.empty()) seen.target = target;
            return link;
        }
        if (seen.path == link) return link;
    }
    return "/dev/ttyS" + std::to_string(number - 1);
}

std::string PortDeviceTarget(int number) {
    const std::string path = PortDevicePath(number);
    if (const std::string target = LinkTarget(path); !target.empty()) return target;
    if (number >= 1 && number <= 9) {
        const std::lock_guard<std::mutex> lock(g_seenMutex);
        if (g_seen[number].path == path && !g_seen[number].target.empty()) return g_seen[number].target;
    }
    return path;
}

}  // namespace win32
