#include "platform/win32/ansi_path.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace win32 {
namespace {

constexpr unsigned char kLowBytesRow = 0x85;   // 0x80 to 0xBF
constexpr unsigned char kHighBytesRow = 0x86;  // 0xC0 to 0xFF, and the backslash
constexpr unsigned char kBackslashTrail = 0xDC;

class Converter {
public:
    Converter(const char* to, const char* from) : m_converter(iconv_open(to, from)) {}
    ~Converter() {
        if (m_converter != kNone) iconv_close(m_converter);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Run(std::string_view text, std::string& result) {
        if (m_converter == kNone) return false;
        iconv(m_converter, nullptr, nullptr, nullptr, nullptr);
        // Three bytes of UTF-8 at most for each byte of CP932, and never more
        // bytes of CP932 than of UTF-8.
        result.assign(text.size() * 3 + 4, '\0');
        std::string input(text);
        char* in = input.data();
        std::size_t inLeft = input.size();
        char* out = result.data();
        std::size_t outLeft = result.size();
        const std::size_t converted = iconv(m_converter, &in, &inLeft, &out, &outLeft);
        const bool flushed = iconv(m_converter, nullptr, nullptr, &out, &outLeft) != static_cast<std::size_t>(-1);
        if (converted == static_cast<std::size_t>(-1) || !flushed || inLeft != 0) return false;
        result.resize(result.size() - outLeft);
        return true;
    }

private:
    static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);
    iconv_t m_converter;
};

bool LeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Bytes of the UTF-8 character at the front of text; 0 when none starts there.
std::size_t Utf8CharacterLength(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    if (lead < 0x80) {
        length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    }
    if (length == 0 || length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if (!Continuation(static_cast<unsigned char>(text[i]))) return 0;
    }
    return length;
}

void AppendPair(std::string& ansi, unsigned char byte) {
    if (byte == '\\') {
        ansi += static_cast<char>(kHighBytesRow);
        ansi += static_cast<char>(kBackslashTrail);
    } else if (byte < 0xC0) {
        ansi += static_cast<char>(kLowBytesRow);
        ansi += static_cast<char>(byte);
    } else {
        ansi += static_cast<char>(kHighBytesRow);
        ansi += static_cast<char>(byte - 0x40);
    }
}

bool ByteOfPair(unsigned char row, unsigned char trail, char& byte) {
    if (row == kHighBytesRow && trail == kBackslashTrail) {
        byte = '\\';
        return true;
    }
    if (trail < 0x80 || trail > 0xBF) return false;
    byte = static_cast<char>(row == kLowBytesRow ? trail : trail + 0x40);
    return true;
}

// A run of plain code page 932 text of a path, as the file system takes it.
bool AppendPosixRun(std::string_view run, std::string& posix) {
    std::string utf8;
    if (!run.empty() && !Converter("UTF-8", "CP932").Run(run, utf8)) return false;
    std::replace(utf8.begin(), utf8.end(), '\\', '/');
    posix += utf8;
    return true;
}

}  // namespace

bool Cp932ToUtf8(std::string_view text, std::string& utf8) { return Converter("UTF-8", "CP932").Run(text, utf8); }

bool Utf8ToCp932(std::string_view text, std::string& cp932) { return Converter("CP932", "UTF-8").Run(text, cp932); }

bool PosixPathFromAnsi(const char* path, std::string& posix) {
    if (path == nullptr) return false;
    const std::string_view text(path);
    posix.clear();
    std::size_t runStart = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == kLowBytesRow || byte == kHighBytesRow) {
            char native = 0;
            if (i + 1 >= text.size() || !ByteOfPair(byte, static_cast<unsigned char>(text[i + 1]), native)) {
                return false;
            }
            if (!AppendPosixRun(text.substr(runStart, i - runStart), posix)) return false;
            posix += native;
            i += 2;
            runStart = i;
        } else {
            i += LeadByte(byte) && i + 1 < text.size() ? 2u : 1u;
        }
    }
    return AppendPosixRun(text.substr(runStart), posix);
}

std::string AnsiPathFromPosix(std::string_view posix) {
    Converter toCp932("CP932", "UTF-8");
    Converter toUtf8("UTF-8", "CP932");
    std::string ansi;
    std::string cp932;
    std::string back;
    std::size_t i = 0;
    while (i < posix.size()) {
        const std::size_t length = Utf8CharacterLength(posix.substr(i));
        const std::string_view character = posix.substr(i, length > 0 ? length : 1);
        // Only a character that comes back as itself: code page 932 maps
        // some characters (the yen sign, the wave dash) onto others.
        if (length > 0 && character != "\\" && toCp932.Run(character, cp932) && toUtf8.Run(cp932, back) &&
            back == character) {
            ansi += cp932;
        } else {
            for (const char byte : character) AppendPair(ansi, static_cast<unsigned char>(byte));
        }
        i += character.size();
    }
    return ansi;
}

}  // namespace win32
