// The conversion front ends use to hand a record to the ledger, and the
// process's sink. Plain C++: the window's folders link it.
#include <atomic>
#include <cstdlib>
#include <ctime>

#include "ledger/ledger_sink.h"
#include "platform/codepage/cp932.h"

namespace {

std::atomic<LedgerSink*> processSink{nullptr};

// The window shows NONE for a code it cannot name; the ledger keeps no name.
std::string Name(const std::string& cp932Name) {
    if (cp932Name == "NONE") return {};
    return cp932::ToUtf8(cp932Name);
}

std::string Dashed(const std::string& digits, char mark) {
    if (digits.size() == 8 && mark == '-') return digits.substr(0, 4) + '-' + digits.substr(4, 2) + '-' + digits.substr(6, 2);
    if (digits.size() == 6 && mark == ':') return digits.substr(0, 2) + ':' + digits.substr(2, 2) + ':' + digits.substr(4, 2);
    return digits;
}

std::string UtcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

}  // namespace

LedgerRecord LedgerRecordFromTable(const std::string& date, const std::string& time,
                                   const std::string& entryRoute, const std::string& entryRouteName,
                                   const std::string& entryGate, const std::string& entryGateName,
                                   const std::string& exitRoute, const std::string& exitRouteName,
                                   const std::string& exitGate, const std::string& exitGateName,
                                   const std::string& fee, const unsigned char* historyFrame,
                                   const std::string& device) {
    LedgerRecord record;
    record.date = Dashed(date, '-');
    record.time = Dashed(time, ':');
    record.entryRoute = entryRoute;
    record.entryGate = entryGate;
    record.exitRoute = exitRoute;
    record.exitGate = exitGate;
    record.fee = std::strtoll(fee.c_str(), nullptr, 10);
    record.entryRouteName = Name(entryRouteName);
    record.entryGateName = Name(entryGateName);
    record.exitRouteName = Name(exitRouteName);
    record.exitGateName = Name(exitGateName);
    // "#" and the type byte go before the record, the checksum after it.
    if (historyFrame != nullptr) record.frame.assign(historyFrame + 2, historyFrame + 29);
    record.readAt = UtcNow();
    record.device = cp932::ToUtf8(device);
    return record;
}

void SetLedgerSink(LedgerSink* sink) { processSink.store(sink); }

LedgerSink* CurrentLedgerSink() { return processSink.load(); }
