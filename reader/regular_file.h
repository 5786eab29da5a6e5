// Opening a file the user names for reading, refusing anything but a
// regular file without blocking (a FIFO would hold the reader for ever).
#pragma once

#include <cstdio>
#include <string>

// Null on failure, with error set to the errno value (EINVAL for a file
// that is not regular) and cause to a text for the user.
std::FILE* OpenRegularFileForReading(const std::string& path, int& error, std::string& cause);
