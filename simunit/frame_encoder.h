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

}  // namespace simunit
