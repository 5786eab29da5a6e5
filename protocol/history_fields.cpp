#include "protocol/history_fields.h"

namespace {

// Byte offsets in the 30-byte history frame.
constexpr int kEntryOffset = 5;
constexpr int kExitOffset = 11;
constexpr int kDateOffset = 14;
constexpr int kTimeOffset = 16;
constexpr int kFeeOffset = 20;

// A field of a 16-bit word.
struct Bits {
    int shift;
    unsigned mask;
};

// The date word: year - 2000, month, day. Bit 9 carries nothing we use.
constexpr Bits kYear{10, 0x3F};
constexpr Bits kMonth{5, 0x0F};
constexpr Bits kDay{0, 0x1F};
// The time word: hour, minute, seconds / 2.
constexpr Bits kHour{11, 0x1F};
constexpr Bits kMinute{5, 0x3F};
constexpr Bits kHalfSeconds{0, 0x1F};

unsigned Word(const std::uint8_t* frame, int offset) { return (unsigned{frame[offset]} << 8) | frame[offset + 1]; }

void PutWord(std::uint8_t* frame, int offset, unsigned word) {
    frame[offset] = static_cast<std::uint8_t>((word >> 8) & 0xFFu);
    frame[offset + 1] = static_cast<std::uint8_t>(word & 0xFFu);
}

int Get(unsigned word, Bits bits) { return static_cast<int>((word >> bits.shift) & bits.mask); }

unsigned Put(int value, Bits bits) { return (static_cast<unsigned>(value) & bits.mask) << bits.shift; }

// Route and gate are 12 bits each in three bytes, sharing the middle one:
// route bits 3-0 over gate bits 11-8.
void ReadRouteGate(const std::uint8_t* frame, int offset, unsigned& route, unsigned& gate) {
    route = (unsigned{frame[offset]} << 4) | (unsigned{frame[offset + 1]} >> 4);
    gate = ((unsigned{frame[offset + 1]} & 0x0Fu) << 8) | frame[offset + 2];
}

void WriteRouteGate(std::uint8_t* frame, int offset, unsigned route, unsigned gate) {
    frame[offset] = static_cast<std::uint8_t>((route >> 4) & 0xFFu);
    frame[offset + 1] = static_cast<std::uint8_t>(((route & 0x0Fu) << 4) | ((gate >> 8) & 0x0Fu));
    frame[offset + 2] = static_cast<std::uint8_t>(gate & 0xFFu);
}

}  // namespace

HistoryFields ReadHistoryFields(const std::uint8_t* frame) {
    HistoryFields fields;
    const unsigned date = Word(frame, kDateOffset);
    fields.year = 2000 + Get(date, kYear);
    fields.month = Get(date, kMonth);
    fields.day = Get(date, kDay);
    const unsigned time = Word(frame, kTimeOffset);
    fields.hour = Get(time, kHour);
    fields.minute = Get(time, kMinute);
    fields.second = Get(time, kHalfSeconds) * 2;
    ReadRouteGate(frame, kEntryOffset, fields.entryRoute, fields.entryGate);
    ReadRouteGate(frame, kExitOffset, fields.exitRoute, fields.exitGate);
    fields.fee = Word(frame, kFeeOffset);
    return fields;
}

void WriteHistoryFields(const HistoryFields& fields, std::uint8_t* frame) {
    PutWord(frame, kDateOffset, Put(fields.year - 2000, kYear) | Put(fields.month, kMonth) | Put(fields.day, kDay));
    PutWord(frame, kTimeOffset,
            Put(fields.hour, kHour) | Put(fields.minute, kMinute) | Put(fields.second / 2, kHalfSeconds));
    WriteRouteGate(frame, kEntryOffset, fields.entryRoute, fields.entryGate);
    WriteRouteGate(frame, kExitOffset, fields.exitRoute, fields.exitGate);
    PutWord(frame, kFeeOffset, fields.fee & 0xFFFFu);
}
