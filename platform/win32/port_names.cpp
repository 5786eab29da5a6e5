/*
 * Turns a port name into a number and the number into a device path. A link in the user's
 * configuration folder wins over the standard serial device: PortDevicePath makes that choice from
 * the environment, and PortDeviceTarget follows its answer one step further. Nothing is cached, so
 * a changed link counts from the next call.
 */
#include "platform/win32/port_names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace win32 {
namespace {

constexpr std::string_view kDevicePrefix = "\\\\.\\";

char ToUpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

int ParsePortNumber(std::string_view name) {
    if (name.substr(0, kDevicePrefix.size()) == kDevicePrefix) name.remove_prefix(kDevicePrefix.size());
    if (name.size() != 4) return 0;
    if (ToUpperAscii(name[0]) != 'C' || ToUpperAscii(name[1]) != 'O' || ToUpperAscii(name[2]) != 'M') return 0;
    const char digit = name[3];
    return digit >= '1' && digit <= '9' ? digit - '0' : 0;
}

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
    struct stat status {};
    // lstat looks at the link itself, so a link whose device is unplugged is still returned rather
    // than silently replaced by the standard port.
    if (!link.empty() && lstat(link.c_str(), &status) == 0) return link;
    return "/dev/ttyS" + std::to_string(number - 1);
}

std::string PortDeviceTarget(int number) {
    const std::string path = PortDevicePath(number);
    char target[4096];
    const ssize_t length = readlink(path.c_str(), target, sizeof target);
    // readlink fails on a path that is no link, which is then the answer itself; a full buffer may
    // mean a cut-off target.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) return path;
    const std::string to(target, static_cast<std::size_t>(length));
    // A relative target counts from the link's own folder: com3 pointing to "../x" gives
    // ".../ports/../x".
    return to.front() == '/' ? to : path.substr(0, path.rfind('/') + 1) + to;
}

}  // namespace win32
