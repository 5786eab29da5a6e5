#include "protocol/history_fields.h"

namespace {

// Byte offsets in the 30-byte history frame.
constexpr int kEntryOffset = 5;
constexpr int kExitOffset = 11;
constexpr int kDateOffset = 14;
constexpr int kTimeOffset = 16;
constexpr int kFeeOffset = 20;

unsigned Word(const std::uint8_t* frame, int offset) { return (unsigned{frame[offset]} << 8) | frame[offset + 1]; }

int Bits(unsigned word, int shift, unsigned mask) { return static_cast<int>((word >> shift) & mask); }

// Route and gate are 12 bits each in three bytes, sharing the middle one.
void ReadRouteGate(const std::uint8_t* frame, int offset, unsigned& route, unsigned& gate) {
    route = (unsigned{frame[offset]} << 4) | (unsigned{frame[offset + 1]} >> 4);
    gate = ((unsigned{frame[offset + 1]} & 0x0Fu) << 8) | frame[offset + 2];
}

}  // namespace

HistoryFields ReadHistoryFields(const std::uint8_t* frame) {
    HistoryFields fields;
    // Bit 9 of the date word carries nothing we use.
    const unsigned date = Word(frame, kDateOffset);
    fields.year = 2000 + Bits(date, 10, 0x3F);
    fields.month = Bits(date, 5, 0x0F);
    fields.day = Bits(date, 0, 0x1F);
    const unsigned time = Word(frame, kTimeOffset);
    fields.hour = Bits(time, 11, 0x1F);
    fields.minute = Bits(time, 5, 0x3F);
    fields.second = Bits(time, 0, 0x1F) * 2;
    ReadRouteGate(frame, kEntryOffset, fields.entryRoute, fields.entryGate);
    ReadRouteGate(frame, kExitOffset, fields.exitRoute, fields.exitGate);
    fields.fee = Word(frame, kFeeOffset);
    return fields;
}
