// Conversion between the program's code page 932 bytes and UTF-8, the
// encoding of the toolkit and of file names on this system.
#pragma once

#include <string>
#include <string_view>

namespace afx {

// A byte sequence that is not code page 932 becomes U+FFFD for each byte
// that cannot start a character; conversion never fails as a whole.
std::string Cp932ToUtf8(std::string_view cp932);

// A character that code page 932 lacks becomes '?'.
std::string Utf8ToCp932(std::string_view utf8);

}  // namespace afx
