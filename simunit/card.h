// The contents of a simulated ETC card, read from a small text file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace simunit {

// One toll-usage record as the unit stores it. Route and gate codes are the
// raw 12-bit fields: three 4-bit digits, so "123" is 0x123 and "0ab" 0x0AB.
struct CardRecord {
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;  // even: the unit keeps seconds in 2-second steps
    unsigned entryRoute = 0;
    unsigned entryGate = 0;
    unsigned exitRoute = 0;
    unsigned exitGate = 0;
    unsigned fee = 0;  // yen, 0 to 65535

    bool operator==(const CardRecord&) const = default;
};

struct Card {
    bool inserted = true;
    std::vector<CardRecord> records;
};

struct CardParseResult {
    bool ok = false;
    Card card;
    std::string error;  // "<source>:<line>: <what is wrong>" when !ok
};

// Parses the card file format:
//   2026-11-03 08:15:42  123 456  321 654  1250
// (date, time, entry route and gate, exit route and gate, fee in yen); '#'
// starts a comment, blank lines are skipped, and the line "card: none"
// means that no card is inserted. `source` names the text in errors.
CardParseResult ParseCard(std::string_view text, std::string_view source);

CardParseResult LoadCardFile(const std::string& path);

// "2026-11-03 08:15:42  123 456  321 654  1250", as the file writes it.
std::string FormatCardRecord(const CardRecord& record);

}  // namespace simunit
