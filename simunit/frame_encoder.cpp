#include "simunit/frame_encoder.h"

namespace simunit {
namespace {

BYTE High(unsigned word) { return static_cast<BYTE>((word >> 8) & 0xFFu); }
BYTE Low(unsigned word) { return static_cast<BYTE>(word & 0xFFu); }

// A route and a gate share the middle byte: route bits 3-0 over gate bits 11-8.
void PutRouteGate(HistoryFrame& bytes, std::size_t at, unsigned route, unsigned gate) {
    bytes[at] = static_cast<BYTE>((route >> 4) & 0xFFu);
    bytes[at + 1] = static_cast<BYTE>(((route & 0x0Fu) << 4) | ((gate >> 8) & 0x0Fu));
    bytes[at + 2] = Low(gate);
}

}  // namespace

unsigned EncodeDateWord(int year, int month, int day) {
    return ((static_cast<unsigned>(year - 2000) & 0x3Fu) << 10) |
           ((static_cast<unsigned>(month) & 0x0Fu) << 5) | (static_cast<unsigned>(day) & 0x1Fu);
}

unsigned EncodeTimeWord(int hour, int minute, int second) {
    return ((static_cast<unsigned>(hour) & 0x1Fu) << 11) |
           ((static_cast<unsigned>(minute) & 0x3Fu) << 5) |
           (static_cast<unsigned>(second / 2) & 0x1Fu);
}

HistoryFrame EncodeHistoryFrame(const CardRecord& record, BYTE filler) {
    HistoryFrame bytes;
    bytes.fill(filler);
    bytes[0] = frame::kHashLead;
    bytes[1] = frame::kTypeHistory;
    PutRouteGate(bytes, 5, record.entryRoute, record.entryGate);
    PutRouteGate(bytes, 11, record.exitRoute, record.exitGate);
    const unsigned date = EncodeDateWord(record.year, record.month, record.day);
    const unsigned time = EncodeTimeWord(record.hour, record.minute, record.second);
    bytes[14] = High(date);
    bytes[15] = Low(date);
    bytes[16] = High(time);
    bytes[17] = Low(time);
    bytes[20] = High(record.fee);
    bytes[21] = Low(record.fee);
    bytes[29] = frame::Checksum(bytes.data(), frame::kHistoryLength - 1);
    return bytes;
}

std::vector<BYTE> MakeShortFrame(BYTE type, BYTE data) {
    std::vector<BYTE> bytes = {frame::kHashLead, type, data, 0};
    bytes[3] = frame::Checksum(bytes.data(), frame::kShortLength - 1);
    return bytes;
}

}  // namespace simunit
