#include "platform/win32/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>

namespace win32 {
namespace {

constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;
// What writing into a file in place leaves of its mode: the set-user and
// set-group bits go.
constexpr mode_t kKeptModeBits = S_IRWXU | S_IRWXG | S_IRWXO | S_ISVTX;
constexpr int kNameAttempts = 100;
constexpr int kMostLinks = 40;  // as the kernel follows

std::atomic<unsigned> g_tempCounter{0};

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

int NotRegularError(const struct stat& status) { return S_ISDIR(status.st_mode) ? EISDIR : EINVAL; }

// The file a path leads to through links, which is the one to replace:
// 0 with exists false when there is none yet, or an errno value.
int FollowLinks(const std::string& path, std::string& target, struct stat& status, bool& exists) {
    target = path;
    for (int hop = 0; hop <= kMostLinks; ++hop) {
        if (lstat(target.c_str(), &status) != 0) {
            if (errno != ENOENT) return errno;
            exists = false;
            return 0;
        }
        if (!S_ISLNK(status.st_mode)) {
            exists = true;
            return 0;
        }
        char link[PATH_MAX];
        const ssize_t length = readlink(target.c_str(), link, sizeof link);
        if (length < 0) return errno;
        if (static_cast<std::size_t>(length) >= sizeof link) return ENAMETOOLONG;
        const std::string to(link, static_cast<std::size_t>(length));
        if (to.empty()) return ENOENT;
        target = to.front() == '/' ? to : FolderOf(target) + "/" + to;
    }
    return ELOOP;
}

// The same test as opening the file for writing in place: its permission
// bits and access lists, a read-only file system, root's rights.
int CheckWritableInPlace(int folder, const std::string& name) {
    const int fd = openat(folder, name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat opened {};
    const int error = fstat(fd, &opened) != 0 ? errno : S_ISREG(opened.st_mode) ? 0 : NotRegularError(opened);
    close(fd);
    return error;
}

// What the replaced file was, on the new one before it takes its place.
int KeepOwnerAndMode(int fd, const struct stat& existing) {
    // Root may keep both; an owner may keep a group it belongs to.
    if (fchown(fd, existing.st_uid, existing.st_gid) != 0) {
        [[maybe_unused]] const int ignored = fchown(fd, static_cast<uid_t>(-1), existing.st_gid);
    }
    // After the owner: changing it clears set-id bits.
    return fchmod(fd, existing.st_mode & kKeptModeBits) != 0 ? errno : 0;
}

// A rename that fails for want of space or of the disk is a write failure;
// otherwise the name could not have been written at all.
ReplaceFailure RenameFailure(int error) {
    return error == ENOSPC || error == EDQUOT || error == EIO ? ReplaceFailure::Write : ReplaceFailure::Open;
}

}  // namespace

bool ReadOnly(const struct stat& status) { return (status.st_mode & kWriteBits) == 0; }

int OpenRegularFile(const std::string& path, int flags) {
    // Looked at first, so that a FIFO or a device is never opened: opening
    // either may block or act on the device.
    struct stat status {};
    if (stat(path.c_str(), &status) == 0) {
        if (!S_ISREG(status.st_mode)) {
            errno = NotRegularError(status);
            return -1;
        }
    } else if (errno != ENOENT || (flags & O_CREAT) == 0) {
        return -1;
    }
    // Non-blocking all the same, for a file swapped in since.
    const int fd = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    struct stat opened {};
    if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        const int error = S_ISDIR(opened.st_mode) ? EISDIR : EINVAL;
        close(fd);
        errno = error;
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

int ReadWholeFile(const std::string& path, std::string& contents, std::size_t maxBytes) {
    const int fd = OpenRegularFile(path, O_RDONLY);
    if (fd < 0) return errno;
    contents.clear();
    struct stat status {};
    if (fstat(fd, &status) != 0 || static_cast<std::size_t>(status.st_size) > maxBytes) {
        close(fd);
        return EFBIG;
    }
    char chunk[4096];
    int error = 0;
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) error = errno;
        if (got <= 0) break;
        // A file that grows while it is read is held to the same bound.
        if (contents.size() + static_cast<std::size_t>(got) > maxBytes) {
            error = EFBIG;
            break;
        }
        contents.append(chunk, static_cast<std::size_t>(got));
    }
    close(fd);
    if (error != 0) contents.clear();
    return error;
}

ReplaceResult ReplaceFileContents(const std::string& path, std::string_view bytes) {
    std::string target;
    struct stat existing {};
    bool exists = false;
    if (const int error = FollowLinks(path, target, existing, exists); error != 0) {
        return {ReplaceFailure::Open, error};
    }
    if (exists && !S_ISREG(existing.st_mode)) return {ReplaceFailure::Open, NotRegularError(existing)};
    const std::string name = NameOf(target);
    if (name.empty()) return {ReplaceFailure::Open, EISDIR};

    // Everything happens by name inside the folder, so that neither a long
    // folder path nor a long file name makes the temporary file's path too
    // long: its name is short.
    const int folder = open(FolderOf(target).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return {ReplaceFailure::Open, errno};
    const auto fail = [folder](ReplaceFailure failure, int error) {
        close(folder);
        return ReplaceResult{failure, error};
    };
    if (exists) {
        // A file without any write permission is read-only, as on Windows,
        // where not even an administrator replaces it.
        if (ReadOnly(existing)) return fail(ReplaceFailure::Open, EACCES);
        if (const int error = CheckWritableInPlace(folder, name); error != 0) return fail(ReplaceFailure::Open, error);
    }

    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
        temporary = ".tollvue-" + std::to_string(getpid()) + "-" + std::to_string(g_tempCounter.fetch_add(1)) + ".tmp";
        // Private until it has the old file's mode; a new file gets the
        // mode a new file gets.
        fd = openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST) return fail(ReplaceFailure::Open, errno);
    }
    if (fd < 0) return fail(ReplaceFailure::Open, EEXIST);

    int error = exists ? KeepOwnerAndMode(fd, existing) : 0;
    if (error == 0) error = WriteAll(fd, bytes);
    if (error == 0 && fsync(fd) != 0) error = errno;
    if (close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        unlinkat(folder, temporary.c_str(), 0);
        return fail(ReplaceFailure::Write, error);
    }
    if (renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) {
        error = errno;
        unlinkat(folder, temporary.c_str(), 0);
        return fail(RenameFailure(error), error);
    }
    close(folder);
    SyncFolderOf(target);
    return {};
}

void SyncFolderOf(const std::string& path) {
    const int fd = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace win32
