/*
 * Lays out the temporary folder one run works in and names it to the program through environment
 * variables. The constructor stops at the first step that fails and leaves the reason in error_,
 * which ok() tests, so a folder that is not ok may be only partly filled.
 */
#include "bench/program_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "bench/child_process.h"

namespace bench {

namespace {

bool WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file << bytes;
    // Flushed before the test, so that an error that shows only when the buffer is written out
    // counts too.
    return static_cast<bool>(file.flush());
}

}  // namespace

ProgramFolder::ProgramFolder(const std::string& database, const std::string& device, const std::string& settings) {
    if (!folder_.ok()) {
        error_ = "cannot create a temporary folder";
        return;
    }
    if (!WriteFile(folder_ / "etcdatabase.csv", database) ||
        (!settings.empty() && !WriteFile(folder_ / "Tollvue.ini", settings))) {
        error_ = "cannot write the program's files";
        return;
    }
    // Qt insists on a runtime folder that only its user may enter.
    if (mkdir((folder_ / "runtime").c_str(), 0700) != 0) {
        error_ = std::string("runtime folder: ") + std::strerror(errno);
        return;
    }
    // The link must lie under the folder that Environment gives as XDG_CONFIG_HOME, or the program
    // would not find its port.
    link_.Create(simunit::PortLinkPath(folder_ / "config", 1), device, error_);
}

std::vector<std::string> ProgramFolder::Environment() const {
    return EnvironmentWith({
        "QT_QPA_PLATFORM=offscreen",
        "XDG_RUNTIME_DIR=" + (folder_ / "runtime"),
        "XDG_CONFIG_HOME=" + (folder_ / "config"),
        // The ledger the programs keep: the user's own stays untouched.
        "XDG_DATA_HOME=" + (folder_ / "data"),
    });
}

}  // namespace bench
