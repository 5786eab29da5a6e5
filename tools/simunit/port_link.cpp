#include "tools/simunit/port_link.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace simunit {
namespace {

std::string ReadLink(const std::string& path) {
    char buffer[4096];
    const ssize_t n = readlink(path.c_str(), buffer, sizeof buffer);
    // readlink cuts a long target without saying so, so a result that fills the buffer counts as
    // unreadable. Empty also stands for a missing path or one that is not a link.
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof buffer) return {};
    return std::string(buffer, static_cast<std::size_t>(n));
}

}  // namespace

std::string ConfigHome() {
    // The base directory rules ignore a relative XDG_CONFIG_HOME, and so
    // does the program when it looks for its port.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.config";
    return {};
}

std::string PortLinkPath(const std::string& configHome, int port) {
    return configHome + "/tollvue/ports/com" + std::to_string(port);
}

PortLink::~PortLink() { Remove(); }

bool PortLink::Create(const std::string& linkPath, const std::string& target,
                      std::string& error) {
    Remove();
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(linkPath).parent_path(), ec);
    if (ec) {
        error = linkPath + ": cannot create its folder: " + ec.message();
        return false;
    }
    struct stat existing{};
    if (lstat(linkPath.c_str(), &existing) == 0 && !S_ISLNK(existing.st_mode)) {
        error = linkPath + ": exists and is not a symbolic link; not replacing it";
        return false;
    }
    // A new link renamed over the old one: the program never finds the port
    // missing while it is being replaced.
    const std::string temporary = linkPath + ".new-" + std::to_string(getpid());
    unlink(temporary.c_str());
    if (symlink(target.c_str(), temporary.c_str()) != 0 ||
        rename(temporary.c_str(), linkPath.c_str()) != 0) {
        error = linkPath + ": " + std::strerror(errno);
        unlink(temporary.c_str());
        return false;
    }
    path_ = linkPath;
    target_ = target;
    return true;
}

void PortLink::Remove() {
    if (path_.empty()) return;
    if (ReadLink(path_) == target_) unlink(path_.c_str());
    path_.clear();
    target_.clear();
}

}  // namespace simunit
