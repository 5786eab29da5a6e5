#include "platform/win32/profile_text.h"

#include <cstddef>
#include <optional>

namespace win32 {
namespace {

constexpr std::string_view kNewLine = "\r\n";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool LeadByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool Blank(char c) { return c == ' ' || c == '\t'; }

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A trail byte is never a blank, so trimming cannot split a character.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && Blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && Blank(text.back())) text.remove_suffix(1);
    return text;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LeadByte(a[i]) && i + 1 < a.size()) {
            // A trail byte may look like an ASCII letter: compare the pair.
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
            ++i;
        } else if (LowerAscii(a[i]) != LowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

struct Line {
    std::size_t begin;
    std::size_t contentEnd;  // before CR LF or LF
    std::size_t end;         // after the line end, if any
};

// Lines end in CR LF, LF or a lone CR, whatever editor wrote the file; a
// UTF-8 byte-order mark before the first line is no part of it.
class Lines {
public:
    explicit Lines(std::string_view text) : m_text(text) {
        if (m_text.substr(0, kByteOrderMark.size()) == kByteOrderMark) m_position = kByteOrderMark.size();
    }

    std::optional<Line> Next() {
        if (m_position >= m_text.size()) return std::nullopt;
        Line line{m_position, 0, 0};
        const std::size_t lineEnd = m_text.find_first_of("\r\n", m_position);
        if (lineEnd == std::string_view::npos) {
            line.contentEnd = line.end = m_text.size();
        } else {
            line.contentEnd = lineEnd;
            line.end = lineEnd + 1;
            if (m_text[lineEnd] == '\r' && line.end < m_text.size() && m_text[line.end] == '\n') ++line.end;
        }
        m_position = line.end;
        return line;
    }

private:
    std::string_view m_text;
    std::size_t m_position = 0;
};

std::string_view Content(std::string_view text, const Line& line) {
    return text.substr(line.begin, line.contentEnd - line.begin);
}

// The name of a "[name]" line.
std::optional<std::string_view> SectionName(std::string_view content) {
    content = Trim(content);
    if (content.empty() || content.front() != '[') return std::nullopt;
    for (std::size_t i = 1; i < content.size(); ++i) {
        if (content[i] == ']') return Trim(content.substr(1, i - 1));
        if (LeadByte(content[i])) ++i;  // its trail byte may be 0x5D
    }
    return std::nullopt;
}

struct KeyLine {
    std::string_view key;
    std::size_t valueBegin;  // offset in the line's content, after the blanks
    std::string_view value;
};

std::optional<KeyLine> ParseKeyLine(std::string_view content) {
    const std::string_view trimmed = Trim(content);
    if (trimmed.empty() || trimmed.front() == ';') return std::nullopt;
    const std::size_t equals = content.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    std::size_t valueBegin = equals + 1;
    while (valueBegin < content.size() && Blank(content[valueBegin])) ++valueBegin;
    return KeyLine{Trim(content.substr(0, equals)), valueBegin, Trim(content.substr(valueBegin))};
}

// Where a section and a key of it were found.
struct Found {
    bool section = false;
    std::optional<Line> header;
    std::optional<Line> lastKey;
    std::optional<Line> key;
    std::size_t keyValueBegin = 0;
    std::string_view value;
};

Found Find(std::string_view text, std::string_view section, std::string_view key) {
    section = Trim(section);
    key = Trim(key);
    Found found;
    bool inside = false;
    Lines lines(text);
    while (const std::optional<Line> line = lines.Next()) {
        const std::string_view content = Content(text, *line);
        if (const std::optional<std::string_view> name = SectionName(content)) {
            // The first section of the name is the one that counts.
            if (found.section) break;
            inside = SameName(*name, section);
            if (inside) {
                found.section = true;
                found.header = line;
            }
            continue;
        }
        if (!inside) continue;
        const std::optional<KeyLine> keyLine = ParseKeyLine(content);
        if (!keyLine) continue;
        found.lastKey = line;
        if (SameName(keyLine->key, key)) {
            found.key = line;
            found.keyValueBegin = keyLine->valueBegin;
            found.value = keyLine->value;
            break;
        }
    }
    return found;
}

// What ends a text whose last line has no line feed, before more lines
// follow. A CR there already reads as the line's end, not as its content, and
// stays that way.
std::string_view MissingLineEnd(std::string_view text) {
    if (text.empty() || text.back() == '\n') return {};
    return text.back() == '\r' ? kNewLine.substr(1) : kNewLine;
}

std::uint32_t ParseDecimal(std::string_view value) {
    std::size_t i = 0;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
    std::uint32_t number = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        number = number * 10u + static_cast<std::uint32_t>(value[i] - '0');
    }
    return negative ? 0u - number : number;
}

}  // namespace

std::uint32_t ReadProfileInt(std::string_view text, std::string_view section, std::string_view key,
                             std::int32_t defaultValue) {
    const Found found = Find(text, section, key);
    if (!found.key || found.value.empty()) return static_cast<std::uint32_t>(defaultValue);
    return ParseDecimal(found.value);
}

std::string WriteProfileString(std::string_view text, std::string_view section, std::string_view key,
                               std::string_view value) {
    const Found found = Find(text, section, key);
    std::string result;
    if (found.key) {
        const std::size_t valueBegin = found.key->begin + found.keyValueBegin;
        result.append(text.substr(0, valueBegin));
        result.append(value);
        result.append(text.substr(found.key->contentEnd));
        return result;
    }
    const std::string keyLine = std::string(key) + "=" + std::string(value) + std::string(kNewLine);
    if (found.section) {
        const Line& after = found.lastKey ? *found.lastKey : *found.header;
        result.append(text.substr(0, after.end));
        result.append(MissingLineEnd(text.substr(0, after.end)));
        result.append(keyLine);
        result.append(text.substr(after.end));
        return result;
    }
    result.append(text);
    result.append(MissingLineEnd(text));
    result.append("[").append(section).append("]").append(kNewLine);
    result.append(keyLine);
    return result;
}

}  // namespace win32
