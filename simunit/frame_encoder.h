// The frames the unit sends, built from the card's contents.
#pragma once

#include <array>
#include <vector>

#include "protocol/frame.h"
#include "simunit/card.h"

namespace simunit {

using HistoryFrame = std::array<BYTE, frame::kHistoryLength>;

// A 30-byte history frame. `filler` goes into every byte the program does not
// interpret; it must not change what the frame decodes to.
HistoryFrame EncodeHistoryFrame(const CardRecord& record, BYTE filler = 0);

// "#", type, one data byte, checksum.
std::vector<BYTE> MakeShortFrame(BYTE type, BYTE data);

// Bytes 14-15: year - 2000 in bits 15-10, month in 8-5, day in 4-0.
unsigned EncodeDateWord(int year, int month, int day);
// Bytes 16-17: hour in bits 15-11, minute in 10-5, seconds / 2 in 4-0.
unsigned EncodeTimeWord(int hour, int minute, int second);

}  // namespace simunit
