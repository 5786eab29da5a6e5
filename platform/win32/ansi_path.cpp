/*
 * Converts paths between code page 932 text and the file system's bytes. PosixPathFromAnsi gathers
 * plain text into runs, converts each run as a whole and puts the bytes carried by pairs in
 * between. AnsiPathFromPosix goes character by character and uses pairs for what the code page
 * cannot give back exactly. AppendPair and ByteOfPair are each other's inverse and must change
 * together.
 */
#include "platform/win32/ansi_path.h"

#include "platform/codepage/cp932.h"

#include <algorithm>
#include <cerrno>

namespace win32 {
namespace {

constexpr unsigned char kLowBytesRow = 0x85;   // 0x80 to 0xBF
constexpr unsigned char kHighBytesRow = 0x86;  // 0xC0 to 0xFF, and the backslash
constexpr unsigned char kBackslashTrail = 0xDC;

bool LeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Bytes of the UTF-8 character at the front of text; 0 when none starts there.
std::size_t Utf8CharacterLength(std::string_view text) {
    // The text must not be empty; the caller's loop condition sees to that.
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
    // Tested first, because 0xDC lies outside the trail range accepted below.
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
    if (!run.empty() && !cp932::ToUtf8(run, utf8)) return false;
    // A backslash carried by a pair does not pass through here, so it stays part of its name.
    std::replace(utf8.begin(), utf8.end(), '\\', '/');
    posix += utf8;
    return true;
}

}  // namespace

bool PosixPathFromAnsi(const char* path, std::string& posix) {
    if (path == nullptr) return false;
    const std::string_view text(path);
    // After a failure further on, posix may hold the front part of the path.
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
            // The run before the pair goes out first to keep the order; between two adjacent pairs
            // it is empty.
            if (!AppendPosixRun(text.substr(runStart, i - runStart), posix)) return false;
            posix += native;
            i += 2;
            runStart = i;
        } else {
            // A double-byte character is stepped over whole, so that a trail byte of 0x85 or 0x86
            // is not taken for the start of a pair.
            i += LeadByte(byte) && i + 1 < text.size() ? 2u : 1u;
        }
    }
    return AppendPosixRun(text.substr(runStart), posix);
}

std::string AnsiPathFromPosix(std::string_view posix) {
    std::string ansi;
    std::string inCodePage;
    std::string back;
    std::size_t i = 0;
    while (i < posix.size()) {
        const std::size_t length = Utf8CharacterLength(posix.substr(i));
        // A broken sequence is taken one byte at a time, so each pass moves forward.
        const std::string_view character = posix.substr(i, length > 0 ? length : 1);
        // Only a character that comes back as itself: code page 932 maps
        // some characters (the yen sign, the wave dash) onto others.
        if (length > 0 && character != "\\" && cp932::FromUtf8(character, inCodePage) && cp932::ToUtf8(inCodePage, back) &&
            back == character) {
            ansi += inCodePage;
        } else {
            // For example, the Hangul character 0xED 0x95 0x9C becomes 0x86 0xAD, 0x85 0x95, 0x85
            // 0x9C.
            for (const char byte : character) AppendPair(ansi, static_cast<unsigned char>(byte));
        }
        i += character.size();
    }
    return ansi;
}

}  // namespace win32
