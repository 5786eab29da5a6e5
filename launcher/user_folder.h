// The per-user folder the program runs in, where its settings file and its
// database live: $XDG_DATA_HOME/tollvue, or ~/.local/share/tollvue.
#pragma once

#include <string>

namespace launcher {

// The folder's path from the two variables' values (null when unset); a
// relative XDG_DATA_HOME is ignored, as the base directory rules say.
// Empty when neither gives an absolute path.
std::string UserFolder(const char* xdgDataHome, const char* home);

// Makes the folder, and any missing folder above it, readable for its
// owner only (0700); a folder that is there already is kept as it is.
// On failure, `error` says which folder and why.
bool MakeUserFolder(const std::string& path, std::string& error);

}  // namespace launcher
