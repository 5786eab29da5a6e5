#pragma once

#include <string>
#include <string_view>

namespace afx {

// The file name of a path without its folders and its extension.
std::string AppNameFromPath(std::string_view path);

// The running program's name (UTF-8), from its file.
std::string ProgramName();

}  // namespace afx
