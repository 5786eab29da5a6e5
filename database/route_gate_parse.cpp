/*
 * Turns one piece of database text into an entry and a verdict on it. ParseDatabaseLine cuts the
 * piece at its first zero byte, trims its end, splits it at commas and reads the last two fields
 * as numbers, which decide the verdict together with the names. No state is kept between calls.
 * The trimmed text and the fields are views into the caller's text, which must outlive them.
 */
#include "database/route_gate_parse.h"

#include <climits>

namespace {

bool IsWhiteSpace(unsigned char byte) {
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\v' || byte == '\f' || byte == '\r';
}

bool IsLeadByte(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

bool IsTrailByte(unsigned char byte) { return byte >= 0x40 && byte <= 0xFC && byte != 0x7F; }

unsigned char ByteAt(std::string_view text, std::size_t index) { return static_cast<unsigned char>(text[index]); }

}  // namespace

std::string_view TrimTrailingWhiteSpace(std::string_view text) {
    // Forward, since only a scan from the start knows which bytes are trail
    // bytes. A lead byte without a proper trail byte stands alone.
    std::size_t keep = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char byte = ByteAt(text, i);
        if (IsLeadByte(byte) && i + 1 < text.size() && IsTrailByte(ByteAt(text, i + 1))) {
            i += 2;
            keep = i;
        } else {
            ++i;
            // Blanks inside the text survive because the next other character moves keep past
            // them; text of blanks alone leaves it 0. The bytes 83 20 are trimmed to 83.
            if (!IsWhiteSpace(byte)) keep = i;
        }
    }
    return text.substr(0, keep);
}

int ReadDecimalNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsWhiteSpace(ByteAt(text, i))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // The clamp keeps value * 10 within long long however many digits follow. It sits one
        // above INT_MAX so that -2147483648 can still be read exactly.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) return static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

bool IsDecimalCode(std::string_view text) {
    if (text.empty()) return false;
    for (const char ch : text) {
        if (ch < '0' || ch > '9') return false;
    }
    return true;
}

DatabaseFields CutDatabaseFields(std::string_view line) {
    std::string_view fields[4];
    std::string_view rest = line;
    for (int k = 0; k < 4; ++k) {
        const std::size_t comma = rest.find(',');
        if (comma == std::string_view::npos) {
            // Nothing is taken off rest here, so later passes find it again: "A,B,7" gives A, B, 7
            // and 7, while "A,B,7," leaves the fourth field empty.
            fields[k] = rest;
        } else {
            fields[k] = rest.substr(0, comma);
            if (k < 3) rest.remove_prefix(comma + 1);
        }
    }
    return {fields[0], fields[1], fields[2], fields[3]};
}

DatabaseLineKind ParseDatabaseLine(std::string_view piece, RouteGateEntry& entry) {
    // The line is a C string: a zero byte read from the file ends it.
    piece = piece.substr(0, piece.find('\0'));
    const std::string_view line = TrimTrailingWhiteSpace(piece);
    if (line.empty()) return DatabaseLineKind::Empty;

    const DatabaseFields fields = CutDatabaseFields(line);
    entry.routeName = CString(fields.routeName.data(), static_cast<int>(fields.routeName.size()));
    entry.gateName = CString(fields.gateName.data(), static_cast<int>(fields.gateName.size()));
    entry.routeNumber = ReadDecimalNumber(fields.routeNumber);
    entry.gateNumber = ReadDecimalNumber(fields.gateNumber);

    // Negative numbers pass too. A field that does not begin with a number, such as a column
    // title, reads as 0 and fails.
    if (entry.routeNumber != 0 && entry.gateNumber != 0) return DatabaseLineKind::Accepted;
    if (entry.routeName.IsEmpty() && entry.gateName.IsEmpty()) return DatabaseLineKind::Reported;
    return DatabaseLineKind::Dropped;
}
