/*
 * Derives the program's name from its executable's path, read from the /proc/self/exe link; an
 * unreadable link gives an empty name.
 */
#include "platform/afx/app_name.h"

#include <filesystem>
#include <system_error>

namespace afx {

std::string AppNameFromPath(std::string_view path) { return std::filesystem::path(path).stem().string(); }

std::string ProgramName() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : AppNameFromPath(program.native());
}

}  // namespace afx
