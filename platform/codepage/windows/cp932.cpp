// Code page 932 and UTF-8 over the system's own converters.
#include "platform/codepage/cp932.h"

#include <climits>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace cp932 {
namespace {

constexpr UINT kCodePage = 932;

// From one code page into UTF-16; flags MB_ERR_INVALID_CHARS refuses bytes
// that start no character.
bool Wide(UINT codePage, std::string_view text, DWORD flags, std::wstring& wide) {
    wide.clear();
    if (text.empty()) return true;
    if (text.size() > INT_MAX) return false;
    const int length = static_cast<int>(text.size());
    const int needed = MultiByteToWideChar(codePage, flags, text.data(), length, nullptr, 0);
    if (needed <= 0) return false;
    wide.resize(static_cast<std::size_t>(needed));
    return MultiByteToWideChar(codePage, flags, text.data(), length, wide.data(), needed) == needed;
}

// usedDefault is null for UTF-8, which takes every character.
bool Narrow(UINT codePage, const std::wstring& wide, std::string& out, BOOL* usedDefault) {
    out.clear();
    if (wide.empty()) return true;
    if (wide.size() > INT_MAX) return false;
    const int length = static_cast<int>(wide.size());
    const char* fallback = usedDefault != nullptr ? "?" : nullptr;
    const int needed = WideCharToMultiByte(codePage, 0, wide.data(), length, nullptr, 0, fallback, usedDefault);
    if (needed <= 0) return false;
    out.resize(static_cast<std::size_t>(needed));
    return WideCharToMultiByte(codePage, 0, wide.data(), length, out.data(), needed, fallback, usedDefault) ==
           needed;
}

}  // namespace

bool Available() {
    CPINFO info{};
    return GetCPInfo(kCodePage, &info) != FALSE;
}

std::string ToUtf8(std::string_view text) {
    // Without MB_ERR_INVALID_CHARS the system puts U+FFFD (or the code
    // page's default) for a byte that starts no character.
    std::wstring wide;
    std::string out;
    if (!Wide(kCodePage, text, 0, wide) || !Narrow(CP_UTF8, wide, out, nullptr)) return std::string();
    return out;
}

bool ToUtf8(std::string_view text, std::string& out) {
    std::wstring wide;
    return Wide(kCodePage, text, MB_ERR_INVALID_CHARS, wide) && Narrow(CP_UTF8, wide, out, nullptr);
}

bool FromUtf8(std::string_view utf8, std::string& out) {
    std::wstring wide;
    BOOL usedDefault = FALSE;
    return Wide(CP_UTF8, utf8, MB_ERR_INVALID_CHARS, wide) && Narrow(kCodePage, wide, out, &usedDefault) &&
           !usedDefault;
}

std::string FromUtf8Lossy(std::string_view utf8) {
    std::wstring wide;
    std::string out;
    BOOL usedDefault = FALSE;
    if (!Wide(CP_UTF8, utf8, 0, wide) || !Narrow(kCodePage, wide, out, &usedDefault)) return std::string();
    return out;
}

}  // namespace cp932
