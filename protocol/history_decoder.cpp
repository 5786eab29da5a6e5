#include "protocol/history_decoder.h"

namespace {

// Byte offsets in the 30-byte history frame.
constexpr int kEntryOffset = 5;
constexpr int kExitOffset = 11;
constexpr int kDateOffset = 14;
constexpr int kTimeOffset = 16;
constexpr int kFeeOffset = 20;

unsigned Word(const BYTE* frame, int offset) { return (unsigned{frame[offset]} << 8) | frame[offset + 1]; }

int Bits(unsigned word, int shift, unsigned mask) { return static_cast<int>((word >> shift) & mask); }

// Route and gate are 12 bits each in three bytes; read as three BCD digits,
// so "%03x" prints them as decimal digits.
void DecodeRouteGate(const BYTE* frame, int offset, CString& route, CString& gate) {
    const unsigned routeNumber = (unsigned{frame[offset]} << 4) | (unsigned{frame[offset + 1]} >> 4);
    const unsigned gateNumber = ((unsigned{frame[offset + 1]} & 0x0Fu) << 8) | frame[offset + 2];
    route.Format("%03x", routeNumber);
    gate.Format("%03x", gateNumber);
}

}  // namespace

HistoryRecord DecodeHistoryFrame(const BYTE* frame) {
    HistoryRecord record;

    // Bit 9 of the date word carries nothing we use.
    const unsigned date = Word(frame, kDateOffset);
    record.date.Format("%04d%02d%02d", 2000 + Bits(date, 10, 0x3F), Bits(date, 5, 0x0F), Bits(date, 0, 0x1F));

    const unsigned time = Word(frame, kTimeOffset);
    record.time.Format("%02d%02d%02d", Bits(time, 11, 0x1F), Bits(time, 5, 0x3F), Bits(time, 0, 0x1F) * 2);

    DecodeRouteGate(frame, kEntryOffset, record.entryRouteNumber, record.entryGateNumber);
    DecodeRouteGate(frame, kExitOffset, record.exitRouteNumber, record.exitGateNumber);

    record.fee.Format("%d", static_cast<int>(Word(frame, kFeeOffset)));
    return record;
}
