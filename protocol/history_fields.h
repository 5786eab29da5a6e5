// The values of a 30-byte history frame as the unit codes them, before any
// text is made of them: the window's decoder prints them, the ledger types them.
#pragma once

#include <cstdint>

struct HistoryFields {
    int year = 0;  // 2000 to 2063
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    // Twelve bits each, read as three BCD digits.
    unsigned entryRoute = 0;
    unsigned entryGate = 0;
    unsigned exitRoute = 0;
    unsigned exitGate = 0;
    unsigned fee = 0;  // yen, 0 to 65535
};

HistoryFields ReadHistoryFields(const std::uint8_t* historyFrame);
