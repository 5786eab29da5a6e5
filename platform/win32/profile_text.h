// The text of a profile (INI) file, read and changed without any file I/O.
// Names are code page 932: ASCII letters match in either case, double-byte
// characters only exactly. Lines end in CR LF, LF or a lone CR; a UTF-8
// byte-order mark before the first line is skipped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace win32 {

// The value of key in section as a decimal number (optional blanks and
// sign, digits up to the first other character), or defaultValue when the
// section, the key or the value is missing.
std::uint32_t ReadProfileInt(std::string_view text, std::string_view section, std::string_view key,
                             std::int32_t defaultValue);

// text with key in section set to value. Every other byte stays: an
// existing key keeps its spelling and line end, a missing key goes after
// the section's last key, a missing section goes at the end. New lines end
// in CR LF.
std::string WriteProfileString(std::string_view text, std::string_view section, std::string_view key,
                               std::string_view value);

}  // namespace win32
