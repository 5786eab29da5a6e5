/*
 * Opens a path without blocking, checks the descriptor itself, then wraps it in a stdio stream
 * that the caller must close.
 */
#include "reader/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::FILE* OpenRegularFileForReading(const std::string& path, int& error, std::string& cause) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = errno;
        cause = std::strerror(error);
        return nullptr;
    }
    struct stat status {};
    // Checked on the open descriptor, so the answer holds even if the path is replaced meanwhile.
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        error = EINVAL;
        cause = "not a regular file";
        return nullptr;
    }
    // Reads through the stream should block as usual.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = fdopen(fd, "rb");
    if (file == nullptr) {
        error = errno;
        cause = std::strerror(error);
        close(fd);
    }
    return file;
}
