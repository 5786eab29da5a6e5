#include "protocol/history_decoder.h"

#include "protocol/history_fields.h"

HistoryRecord DecodeHistoryFrame(const BYTE* frame) {
    const HistoryFields fields = ReadHistoryFields(frame);
    HistoryRecord record;
    record.date.Format("%04d%02d%02d", fields.year, fields.month, fields.day);
    record.time.Format("%02d%02d%02d", fields.hour, fields.minute, fields.second);
    // Three BCD digits print as decimal digits in hexadecimal.
    record.entryRouteNumber.Format("%03x", fields.entryRoute);
    record.entryGateNumber.Format("%03x", fields.entryGate);
    record.exitRouteNumber.Format("%03x", fields.exitRoute);
    record.exitGateNumber.Format("%03x", fields.exitGate);
    record.fee.Format("%d", static_cast<int>(fields.fee));
    return record;
}
