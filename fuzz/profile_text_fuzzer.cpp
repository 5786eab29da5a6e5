// The settings file's text: any text, section, key and value. Reading after
// writing gives the value back, the write changes one line or adds the key
// (and its section) and leaves every other line byte for byte, another key
// reads as before, and no reading or writing crashes.
//
// Input: section, key, value, a second section and a second key, each ended
// by a zero byte, then the file's text (which may hold zero bytes).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/win32/profile_text.h"

namespace {

constexpr std::int32_t kDefault = -77;

bool IsLeadByte(char ch) {
    const auto byte = static_cast<unsigned char>(ch);
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool IsTrailByte(char ch) {
    const auto byte = static_cast<unsigned char>(ch);
    return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// What the API could pass and a file could hold on one line: code page 932
// characters, no line break, none of the bytes in `reserved` standing alone.
bool IsNameOrValue(std::string_view text, std::string_view reserved) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') return false;
        if (IsLeadByte(text[i])) {
            if (++i == text.size() || !IsTrailByte(text[i])) return false;
        } else if (reserved.find(text[i]) != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

bool IsKey(std::string_view key) {
    const std::string_view trimmed = TrimBlanks(key);
    // Such a line would read as a comment or a section.
    if (!trimmed.empty() && (trimmed.front() == ';' || trimmed.front() == '[')) return false;
    return IsNameOrValue(key, "=");
}

// A value as the documented rule reads it: blanks trimmed, a sign, decimal
// digits up to the first other character, modulo 2^32; the default when
// nothing is left.
std::uint32_t ValueNumber(std::string_view value) {
    value = TrimBlanks(value);
    if (value.empty()) return static_cast<std::uint32_t>(kDefault);
    std::size_t i = 0;
    const bool negative = value[0] == '-';
    if (value[0] == '-' || value[0] == '+') ++i;
    std::uint32_t number = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        number = number * 10 + static_cast<std::uint32_t>(value[i] - '0');
    }
    return negative ? 0u - number : number;
}

// Names that could be the same one: blanks trimmed, and every byte that is an
// ASCII capital taken as small, trail bytes too, so that this errs towards
// the same.
bool MayBeSameName(std::string_view a, std::string_view b) {
    a = TrimBlanks(a);
    b = TrimBlanks(b);
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Lines with their line ends: CR LF, LF or a lone CR.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
        if (end != std::string_view::npos && text[end] == '\r' && length < text.size() && text[length] == '\n') {
            ++length;
        }
        lines.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return lines;
}

// What ends a line's content: CR LF, LF, or at the end of the text a CR or
// nothing.
std::string_view LineEnd(std::string_view line) {
    std::size_t end = line.size();
    if (end > 0 && line[end - 1] == '\n') --end;
    if (end > 0 && line[end - 1] == '\r') --end;
    return line.substr(end);
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The lines the write touched: at most one line of the old text, where
// only the value changed, or the old text's last line, which got a line end
// before the new key line (and section line) that follow it.
void CheckLines(std::string_view before, std::string_view after, std::string_view section, std::string_view key,
                std::string_view value) {
    const std::vector<std::string_view> oldLines = Lines(before);
    const std::vector<std::string_view> newLines = Lines(after);
    std::size_t prefix = 0;
    while (prefix < oldLines.size() && prefix < newLines.size() && oldLines[prefix] == newLines[prefix]) ++prefix;
    std::size_t suffix = 0;
    while (prefix + suffix < oldLines.size() && prefix + suffix < newLines.size() &&
           oldLines[oldLines.size() - 1 - suffix] == newLines[newLines.size() - 1 - suffix]) {
        ++suffix;
    }
    const std::vector<std::string_view> removed(oldLines.begin() + static_cast<std::ptrdiff_t>(prefix),
                                                oldLines.end() - static_cast<std::ptrdiff_t>(suffix));
    std::vector<std::string> added(newLines.begin() + static_cast<std::ptrdiff_t>(prefix),
                                   newLines.end() - static_cast<std::ptrdiff_t>(suffix));
    FUZZ_CHECK(removed.size() <= 1);

    if (added.size() == removed.size()) {
        if (removed.empty()) return;
        // The key's line: its text up to the value, the new value, its line end.
        const std::string tail = std::string(value) + std::string(LineEnd(removed[0]));
        FUZZ_CHECK(EndsWith(added[0], tail));
        FUZZ_CHECK(removed[0].substr(0, added[0].size() - tail.size()) ==
                   std::string_view(added[0]).substr(0, added[0].size() - tail.size()));
        return;
    }

    if (!removed.empty()) {
        // The line before the new ones had no line feed; it gets a line end,
        // and nothing else. A CR it ends in becomes CR LF.
        FUZZ_CHECK(removed[0].back() != '\n');
        FUZZ_CHECK(added.front() == std::string(removed[0]) + (removed[0].back() == '\r' ? "\n" : "\r\n"));
        added.erase(added.begin());
    }
    const std::string keyLine = std::string(key) + "=" + std::string(value) + "\r\n";
    const std::string sectionLine = "[" + std::string(section) + "]\r\n";
    const std::vector<std::string> keyAdded = {keyLine};
    const std::vector<std::string> sectionAdded = {sectionLine, keyLine};
    FUZZ_CHECK(added == keyAdded || added == sectionAdded);
}

// The next field, ended by a zero byte or the input's end.
std::string_view TakeField(std::string_view& input) {
    const std::size_t end = input.find('\0');
    const std::string_view field = input.substr(0, end);
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    return field;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string_view section = TakeField(input);
    const std::string_view key = TakeField(input);
    const std::string_view value = TakeField(input);
    const std::string_view otherSection = TakeField(input);
    const std::string_view otherKey = TakeField(input);
    const std::string_view text = input;

    const std::string written = win32::WriteProfileString(text, section, key, value);
    const std::uint32_t readBack = win32::ReadProfileInt(written, section, key, kDefault);
    const std::uint32_t otherBefore = win32::ReadProfileInt(text, otherSection, otherKey, kDefault);
    const std::uint32_t otherAfter = win32::ReadProfileInt(written, otherSection, otherKey, kDefault);

    // Names and values that no file could hold as one line promise nothing.
    if (!IsNameOrValue(section, "]") || !IsKey(key) || !IsNameOrValue(value, "")) return 0;
    FUZZ_CHECK(readBack == ValueNumber(value));
    CheckLines(text, written, section, key, value);
    if (!MayBeSameName(otherSection, section) || !MayBeSameName(otherKey, key)) FUZZ_CHECK(otherAfter == otherBefore);
    return 0;
}
