// The "A" functions' text: code page 932 bytes, and paths in which either
// slash separates folders.
#pragma once

#include <string>
#include <string_view>

namespace win32 {

// false when the text has no form in the other encoding.
bool Cp932ToUtf8(std::string_view text, std::string& utf8);
bool Utf8ToCp932(std::string_view text, std::string& cp932);

// The path as the file system takes it: UTF-8 with '/' between folders.
// The text is converted first, since the second byte of a double-byte
// character may be 0x5C, the backslash.
bool PosixPathFromAnsi(const char* path, std::string& posix);

}  // namespace win32
