#include "ledger/ledger_place.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Every missing folder on the way, 0700.
int MakeFolders(const std::string& folder) {
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = slash == std::string::npos ? folder : folder.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return errno;
        if (slash == std::string::npos) return 0;
    }
}

LedgerProblem Cause(int error) {
    switch (error) {
    case EROFS:
        return LedgerProblem::ReadOnly;
    case ENOSPC:
    case EDQUOT:
        return LedgerProblem::DiskFull;
    default:
        return LedgerProblem::CannotOpen;
    }
}

}  // namespace

LedgerProblem PrepareLedgerPlace(const std::string& path, bool create, std::string& detail) {
    struct stat status {};
    if (stat(path.c_str(), &status) == 0) {
        // A FIFO or a device would be waited on or written over.
        if (S_ISREG(status.st_mode)) return LedgerProblem::None;
        detail = "not a regular file";
        return LedgerProblem::CannotOpen;
    }
    const int missing = errno;
    if (missing != ENOENT) {
        detail = std::strerror(missing);
        return LedgerProblem::CannotOpen;
    }
    if (!create) return LedgerProblem::Missing;
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        if (const int error = MakeFolders(path.substr(0, slash)); error != 0) {
            detail = std::strerror(error);
            return Cause(error);
        }
    }
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 && errno != EEXIST) {
        detail = std::strerror(errno);
        return Cause(errno);
    }
    if (fd >= 0) close(fd);
    return LedgerProblem::None;
}
