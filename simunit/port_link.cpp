#include "simunit/port_link.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace simunit {
namespace {

// The device numbers of Unix 98 pseudo-terminal slaves.
constexpr unsigned kFirstPtsMajor = 136;
constexpr unsigned kLastPtsMajor = 143;

std::string ReadLink(const std::string& path) {
    char buffer[4096];
    const ssize_t n = readlink(path.c_str(), buffer, sizeof buffer);
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof buffer) return {};
    return std::string(buffer, static_cast<std::size_t>(n));
}

// A new link renamed over the old one: the program never finds the port
// missing while it is being replaced.
bool PointLink(const std::string& linkPath, const std::string& target, std::string& error) {
    const std::string temporary = linkPath + ".new-" + std::to_string(getpid());
    unlink(temporary.c_str());
    if (symlink(target.c_str(), temporary.c_str()) != 0 || rename(temporary.c_str(), linkPath.c_str()) != 0) {
        error = linkPath + ": " + std::strerror(errno);
        unlink(temporary.c_str());
        return false;
    }
    return true;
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

bool IsPseudoTerminalPath(const std::string& target) {
    if (target.rfind("/dev/pts/", 0) == 0) return true;
    struct stat status{};
    if (stat(target.c_str(), &status) != 0 || !S_ISCHR(status.st_mode)) return false;
    const unsigned number = major(status.st_rdev);
    return number >= kFirstPtsMajor && number <= kLastPtsMajor;
}

std::string LinkChangeText(LinkChange change, const std::string& previousTarget) {
    switch (change) {
        case LinkChange::Created: return "a new link";
        case LinkChange::ReplacedPseudoTerminal:
            return "replaced a link to " + previousTarget + ", a pseudo-terminal";
        case LinkChange::ReplacedOther:
            return "replaced a link to " + previousTarget + " as asked; it is put back at the end";
    }
    return {};
}

PortLink::~PortLink() { Remove(); }

bool PortLink::Create(const std::string& linkPath, const std::string& target, std::string& error,
                      bool replaceAnyLink) {
    Remove();
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(linkPath).parent_path(), ec);
    if (ec) {
        error = linkPath + ": cannot create its folder: " + ec.message();
        return false;
    }
    LinkChange change = LinkChange::Created;
    std::string previous;
    struct stat existing{};
    if (lstat(linkPath.c_str(), &existing) == 0) {
        if (!S_ISLNK(existing.st_mode)) {
            error = linkPath + ": exists and is not a symbolic link; not replacing it";
            return false;
        }
        previous = ReadLink(linkPath);
        if (IsPseudoTerminalPath(previous)) {
            change = LinkChange::ReplacedPseudoTerminal;
        } else if (replaceAnyLink) {
            change = LinkChange::ReplacedOther;
        } else {
            error = linkPath + " points at " + previous +
                    ", not at a pseudo-terminal: left as it is (--replace-link replaces it until the unit ends)";
            return false;
        }
    }
    if (!PointLink(linkPath, target, error)) return false;
    path_ = linkPath;
    target_ = target;
    change_ = change;
    previous_ = previous;
    return true;
}

std::string PortLink::Remove() {
    if (path_.empty()) return {};
    std::string done;
    std::string error;
    if (ReadLink(path_) != target_) {
        done = "left " + path_ + ": it no longer points at " + target_;
    } else if (change_ == LinkChange::ReplacedOther && PointLink(path_, previous_, error)) {
        done = "put back " + path_ + " -> " + previous_;
    } else if (unlink(path_.c_str()) == 0) {
        done = "removed " + path_;
    }
    path_.clear();
    target_.clear();
    previous_.clear();
    change_ = LinkChange::Created;
    return done;
}

}  // namespace simunit
