// Writing a whole file so that a failed write never destroys what was there.
#pragma once

#include <string>
#include <string_view>

#include "platform/win32/win32.h"

enum class FileWriteResult {
    Written,
    OpenFailed,   // "wt" would not have opened it: read-only, not a regular file, no such folder
    WriteFailed,  // a write, the flush or the final move failed; the old file is whole
};

// The file is written beside the target and takes its place only when
// every write succeeded (ReplaceAnsiFile); a link is written through to its
// target, which keeps its permissions.
FileWriteResult WriteWholeFile(LPCSTR path, std::string_view bytes);

// The same for a path as this system spells it, for a front end that takes
// paths from a command line.
FileWriteResult WriteWholeFileAtSystemPath(const std::string& systemPath, std::string_view bytes);
