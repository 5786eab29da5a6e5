// The values of a 30-byte history frame as the unit codes them, before any
// text is made of them: the window's decoder prints them, the ledger types
// them, the simulated unit writes them.
#pragma once

#include <cstdint>

struct HistoryFields {
    int year = 0;  // 2000 to 2063
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;  // even: the unit keeps two-second steps
    // Twelve bits each, read as three BCD digits.
    unsigned entryRoute = 0;
    unsigned entryGate = 0;
    unsigned exitRoute = 0;
    unsigned exitGate = 0;
    unsigned fee = 0;  // yen, 0 to 65535

    bool operator==(const HistoryFields&) const = default;
};

HistoryFields ReadHistoryFields(const std::uint8_t* historyFrame);

// Puts the fields into their bytes of the frame and leaves every other byte
// as it is. Each value keeps only the bits of its field (an odd second
// loses its last bit); the date word's unused bit 9 is written as 0.
void WriteHistoryFields(const HistoryFields& fields, std::uint8_t* historyFrame);
