#include "simunit/frame_encoder.h"

#include "protocol/history_fields.h"

namespace simunit {

HistoryFrame EncodeHistoryFrame(const CardRecord& record, BYTE filler) {
    HistoryFrame bytes;
    bytes.fill(filler);
    bytes[0] = frame::kHashLead;
    bytes[1] = frame::kTypeHistory;
    const HistoryFields fields{.year = record.year,
                               .month = record.month,
                               .day = record.day,
                               .hour = record.hour,
                               .minute = record.minute,
                               .second = record.second,
                               .entryRoute = record.entryRoute,
                               .entryGate = record.entryGate,
                               .exitRoute = record.exitRoute,
                               .exitGate = record.exitGate,
                               .fee = record.fee};
    WriteHistoryFields(fields, bytes.data());
    bytes[frame::kHistoryLength - 1] = frame::Checksum(bytes.data(), frame::kHistoryLength - 1);
    return bytes;
}

std::vector<BYTE> MakeShortFrame(BYTE type, BYTE data) {
    std::vector<BYTE> bytes = {frame::kHashLead, type, data, 0};
    bytes[3] = frame::Checksum(bytes.data(), frame::kShortLength - 1);
    return bytes;
}

}  // namespace simunit
