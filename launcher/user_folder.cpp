/*
 * Turns two environment values into an absolute path for the per-user folder, and creates that
 * folder with its missing parents. UserFolder gives an empty string when neither value is
 * absolute, and MakeUserFolder refuses such a path before it touches the disk.
 */
#include "launcher/user_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace launcher {

namespace {

bool Absolute(const char* path) { return path != nullptr && path[0] == '/'; }

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

std::string UserFolder(const char* xdgDataHome, const char* home) {
    if (Absolute(xdgDataHome)) return WithoutTrailingSlashes(xdgDataHome) + "/tollvue";
    if (Absolute(home)) return WithoutTrailingSlashes(home) + "/.local/share/tollvue";
    return std::string();
}

bool MakeUserFolder(const std::string& path, std::string& error) {
    if (path.empty() || path[0] != '/') {
        error = "no absolute path for the folder";
        return false;
    }
    // Each folder from the top down; one that exists is left alone.
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        // For /home/a/x the passes make /home, /home/a and /home/a/x; on the last one end is npos,
        // so substr takes the whole path.
        const std::string folder = path.substr(0, end);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            error = folder + ": " + std::strerror(errno);
            return false;
        }
        if (end == std::string::npos) break;
    }
    struct stat info {};
    // mkdir also reports EEXIST for a plain file, so the loop alone does not prove that a folder
    // is there.
    if (stat(path.c_str(), &info) != 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        error = path + ": not a folder";
        return false;
    }
    return true;
}

}  // namespace launcher
