// Writing a whole file so that a failed write never destroys what was there.
#pragma once

#include <string_view>

#include "platform/win32/win32.h"

enum class FileWriteResult {
    Written,
    OpenFailed,   // read-only, a folder, or no new file allowed in its folder
    WriteFailed,  // a write, the flush, the close or the final move failed
};

// A regular file (or a new one) is written beside the target and moved over
// it only when every write and the close succeeded; the temporary file is
// removed on any failure. A device cannot be replaced and is written
// directly, with the same checks.
FileWriteResult WriteWholeFile(LPCSTR path, std::string_view bytes);
