// Conversion between code page 932 bytes, the program's texts, and UTF-8,
// the encoding of this system's file names, terminals and toolkit.
#pragma once

#include <string>
#include <string_view>

namespace cp932 {

// False when the C library has no converter for code page 932: then no text
// can be shown or named right, and a program should say so and stop.
bool Available();

// Each byte that starts no code page 932 character becomes U+FFFD; the
// conversion never fails as a whole.
std::string ToUtf8(std::string_view cp932);

// False when the bytes are not code page 932 throughout; then out holds
// nothing useful.
bool ToUtf8(std::string_view cp932, std::string& out);

// False when a character has no code page 932 form (or the UTF-8 is
// broken); then out holds nothing useful.
bool FromUtf8(std::string_view utf8, std::string& out);

// Each character that code page 932 lacks becomes '?'.
std::string FromUtf8Lossy(std::string_view utf8);

}  // namespace cp932
