#include "platform/win32/ansi_path.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace win32 {
namespace {

bool Convert(const char* to, const char* from, std::string_view text, std::string& result) {
    iconv_t converter = iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1)) return false;
    // Three bytes of UTF-8 at most for each byte of CP932, and never more
    // bytes of CP932 than of UTF-8.
    result.assign(text.size() * 3 + 4, '\0');
    std::string input(text);
    char* in = input.data();
    std::size_t inLeft = input.size();
    char* out = result.data();
    std::size_t outLeft = result.size();
    const std::size_t converted = iconv(converter, &in, &inLeft, &out, &outLeft);
    const bool flushed = iconv(converter, nullptr, nullptr, &out, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(converter);
    if (converted == static_cast<std::size_t>(-1) || !flushed || inLeft != 0) return false;
    result.resize(result.size() - outLeft);
    return true;
}

}  // namespace

bool Cp932ToUtf8(std::string_view text, std::string& utf8) { return Convert("UTF-8", "CP932", text, utf8); }

bool Utf8ToCp932(std::string_view text, std::string& cp932) { return Convert("CP932", "UTF-8", text, cp932); }

bool PosixPathFromAnsi(const char* path, std::string& posix) {
    if (path == nullptr || !Cp932ToUtf8(path, posix)) return false;
    std::replace(posix.begin(), posix.end(), '\\', '/');
    return true;
}

}  // namespace win32
