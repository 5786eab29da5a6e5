// The route and toll-gate database: any file gives entries with non-zero
// numbers, reading does not depend on how the file's bytes arrive, and a
// lookup finds the first entry with both numbers, or nothing when a code is
// not all decimal digits.
//
// Input: the file's bytes.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "database/route_gate_loader.h"
#include "database/route_gate_lookup.h"
#include "database/text_mode_reader.h"
#include "fuzz/fuzz_check.h"

namespace {

constexpr std::size_t kLookedUpEntries = 64;
constexpr std::size_t kMostPiece = TextModeReader::kLineBufferSize - 1;

// The text as text mode reads it: up to a Ctrl-Z, each CR LF one LF.
std::string TextModeText(std::string_view bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size() && bytes[i] != '\x1A'; ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        text += bytes[i];
    }
    return text;
}

std::vector<std::string> ReadPieces(TextModeReader reader) {
    std::vector<std::string> pieces;
    std::string piece;
    while (reader.ReadPiece(piece)) pieces.push_back(piece);
    return pieces;
}

// The file handed over in runs of 1 to 61 bytes, as a slow source would.
TextModeReader::Source UnevenSource(std::string_view bytes) {
    return [bytes, offset = std::size_t{0}](char* buffer, std::size_t size) mutable {
        if (offset == bytes.size()) return std::size_t{0};
        const std::size_t run = 1 + static_cast<unsigned char>(bytes[offset]) % 61;
        const std::size_t count = std::min({run, size, bytes.size() - offset});
        std::memcpy(buffer, bytes.data() + offset, count);
        offset += count;
        return count;
    };
}

void CheckPieces(std::string_view bytes, const std::vector<std::string>& pieces) {
    std::string joined;
    for (const std::string& piece : pieces) {
        FUZZ_CHECK(!piece.empty() && piece.size() <= kMostPiece);
        const std::size_t lineFeed = piece.find('\n');
        FUZZ_CHECK(lineFeed == std::string::npos || lineFeed + 1 == piece.size());
        joined += piece;
    }
    FUZZ_CHECK(joined == TextModeText(bytes));
    FUZZ_CHECK(ReadPieces(TextModeReader(UnevenSource(bytes))) == pieces);
}

bool HasNone(const CString& text, std::string_view bytes) {
    return std::none_of(text.GetString(), text.GetString() + text.GetLength(),
                        [bytes](char ch) { return bytes.find(ch) != std::string_view::npos; });
}

// A code's number if it is all decimal digits, beyond int taken as INT_MAX.
bool CodeNumber(std::string_view code, int& number) {
    if (code.empty()) return false;
    long long value = 0;
    for (const char ch : code) {
        if (ch < '0' || ch > '9') return false;
        value = std::min(value * 10 + (ch - '0'), static_cast<long long>(INT_MAX));
    }
    number = static_cast<int>(value);
    return true;
}

void CheckLookup(const std::vector<RouteGateEntry>& entries, std::string_view route, std::string_view gate) {
    const RouteGateEntry* found = FindRouteGate(entries, route, gate);
    int routeNumber = 0;
    int gateNumber = 0;
    if (!CodeNumber(route, routeNumber) || !CodeNumber(gate, gateNumber)) {
        FUZZ_CHECK(found == nullptr);
        return;
    }
    const auto first = std::find_if(entries.begin(), entries.end(), [&](const RouteGateEntry& entry) {
        return entry.routeNumber == routeNumber && entry.gateNumber == gateNumber;
    });
    FUZZ_CHECK(found == (first == entries.end() ? nullptr : &*first));
}

// The unit's form of a code: three hexadecimal digits.
std::string Hex(int number) {
    char text[16];
    std::snprintf(text, sizeof text, "%03x", static_cast<unsigned>(number));
    return text;
}

// The codes an entry is looked up by: as the file wrote its numbers, with
// leading zeros, in the unit's form, and spoilt.
void LookUpEntry(const std::vector<RouteGateEntry>& entries, const RouteGateEntry& entry) {
    const std::string route = std::to_string(entry.routeNumber);
    const std::string gate = std::to_string(entry.gateNumber);
    CheckLookup(entries, route, gate);
    CheckLookup(entries, "0" + route, "00" + gate);
    CheckLookup(entries, Hex(entry.routeNumber), Hex(entry.gateNumber));
    CheckLookup(entries, "+" + route, gate);
    CheckLookup(entries, " " + route, gate);
    CheckLookup(entries, route, gate + "x");
    CheckLookup(entries, route, gate + " ");
    CheckLookup(entries, route, "");
    CheckLookup(entries, entry.routeName.GetString(), entry.gateName.GetString());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> pieces = ReadPieces(TextModeReader::FromBytes(bytes));
    CheckPieces(bytes, pieces);

    TextModeReader reader = TextModeReader::FromBytes(bytes);
    std::vector<RouteGateEntry> entries;
    std::vector<int> reported;
    ReadRouteGateEntries(reader, entries, [&reported](int lineNumber) { reported.push_back(lineNumber); });

    FUZZ_CHECK(entries.size() + reported.size() <= pieces.size());
    FUZZ_CHECK(std::is_sorted(reported.begin(), reported.end()));
    FUZZ_CHECK(std::adjacent_find(reported.begin(), reported.end()) == reported.end());
    FUZZ_CHECK(reported.empty() ||
               (reported.front() >= 1 && static_cast<std::size_t>(reported.back()) <= pieces.size()));
    for (const RouteGateEntry& entry : entries) {
        FUZZ_CHECK(entry.routeNumber != 0 && entry.gateNumber != 0);
        // A name is one field of one line.
        static constexpr std::string_view kNeverInName(",\n\x1A\0", 4);
        FUZZ_CHECK(HasNone(entry.routeName, kNeverInName) && HasNone(entry.gateName, kNeverInName));
    }

    for (std::size_t i = 0; i < std::min(entries.size(), kLookedUpEntries); ++i) LookUpEntry(entries, entries[i]);
    if (!entries.empty()) LookUpEntry(entries, entries.back());
    // Codes cut from the file itself.
    for (std::size_t at = 0; at + 6 <= size && at < 600; at += 37) {
        CheckLookup(entries, bytes.substr(at, 3), bytes.substr(at + 3, 3));
    }
    return 0;
}
