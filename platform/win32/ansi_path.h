// The "A" functions' text: code page 932 bytes, and paths in which either
// slash separates folders.
//
// A file name may hold characters that code page 932 lacks (Hangul, emoji)
// or bytes that are no UTF-8 at all. So that such a path still names exactly
// its file, each byte of such a character travels as a pair from the code
// page's unassigned rows: 0x85 and the byte for 0x80 to 0xBF, 0x86 and the
// byte less 0x40 for 0xC0 to 0xFF, and 0x86 0xDC for a backslash that is
// part of a name. The pairs are well-formed double-byte characters, so code
// that steps through code page 932 text never splits one and never finds a
// separator or a terminator inside it; no text of the code page holds them.
#pragma once

#include <string>
#include <string_view>

namespace win32 {

// The path as the file system takes it: its bytes, with '/' between
// folders. The text is converted first, since the second byte of a
// double-byte character may be 0x5C, the backslash. false for a text that
// is not code page 932.
bool PosixPathFromAnsi(const char* path, std::string& posix);

// The file system's path as the "A" functions take it back: code page 932
// where the code page holds the characters exactly, the pairs above for
// the rest. Folders stay separated by '/'.
std::string AnsiPathFromPosix(std::string_view posix);

}  // namespace win32
