// Exports go through the main window's whole-file replace, so they follow
// Save's rules; only the message is ours.
#include <sys/stat.h>

#include <climits>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "history/file_replace.h"
#include "ledger_ui/ledger_exports.h"

namespace {

// Why Save's rules refused path, for the message.
std::string Refusal(const std::string& path, bool ja) {
    struct stat status {};
    if (stat(path.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) return ja ? "フォルダーです" : "it is a folder";
        if (!S_ISREG(status.st_mode)) {
            return ja ? "通常のファイルではありません (FIFO、デバイス、ソケット)"
                      : "it is not a regular file (a FIFO, a device or a socket)";
        }
        return ja ? "書き込みが禁止されています" : "it is read-only";
    }
    if (errno == ENOENT) {
        const auto slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
        if (stat(folder.c_str(), &status) != 0) return ja ? "フォルダーがありません" : "no such folder";
        return ja ? "このフォルダーには書き込めません" : "the folder cannot be written";
    }
    return std::strerror(errno);
}

}  // namespace

bool WriteExportFile(const std::string& path, const std::string& bytes, bool japanese, std::string& error) {
    // Nothing under /dev is written, also through a link or a new name there.
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    for (const std::string& place : {path, folder}) {
        char resolved[PATH_MAX];
        if (realpath(place.c_str(), resolved) != nullptr &&
            (std::strcmp(resolved, "/dev") == 0 || std::strncmp(resolved, "/dev/", 5) == 0)) {
            error = japanese ? "/dev の下のファイルには書き出しません" : "nothing under /dev is ever replaced";
            return false;
        }
    }
    switch (WriteWholeFileAtSystemPath(path, bytes)) {
    case FileWriteResult::Written:
        return true;
    case FileWriteResult::OpenFailed:
        error = Refusal(path, japanese);
        return false;
    case FileWriteResult::WriteFailed:
        error = japanese ? "書き込みに失敗しました (ディスクがいっぱいかもしれません)。元のファイルはそのままです"
                         : "writing failed (the disk may be full); the old file is unchanged";
        return false;
    }
    return false;
}
