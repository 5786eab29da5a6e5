#include "ledger/sync_parts.h"

#include <tuple>

#include "ledger/pg_connection.h"

std::string RecordText(const KeptRecord& kept) {
    const LedgerRecord& r = kept.record;
    return IsoDate(r.date) + " " + IsoTime(r.time) + " " + CodeText(r.entry.route) + "-" + CodeText(r.entry.gate) +
           " " + CodeText(r.exit.route) + "-" + CodeText(r.exit.gate) + " (ledger id " + std::to_string(kept.id) + ")";
}

bool KeyBefore(const LedgerRecord& a, const LedgerRecord& b) {
    return std::tie(a.date, a.time, a.entry.route, a.entry.gate, a.exit.route, a.exit.gate) <
           std::tie(b.date, b.time, b.entry.route, b.entry.gate, b.exit.route, b.exit.gate);
}

bool ServerFailedReport(const PgConnection& server, SyncReport& report) {
    switch (server.Fault()) {
    case PgFault::Stopped:
        report.outcome = SyncOutcome::Stopped;
        break;
    case PgFault::Statement:
        report.outcome = SyncOutcome::ServerRefused;
        break;
    default:
        report.outcome = SyncOutcome::ServerFailed;
        break;
    }
    report.detail = server.Error();
    return false;
}

bool ValuesFault(const PgConnection& server) {
    const std::string& state = server.SqlState();
    return server.Fault() == PgFault::Statement && (state.rfind("22", 0) == 0 || state.rfind("23", 0) == 0);
}

namespace {

bool Part(PgConnection& server, std::size_t begin, std::size_t end,
          const std::function<bool(std::size_t, std::size_t)>& send,
          const std::function<void(std::size_t, const std::string&)>& refuse, SyncReport& report) {
    if (!server.Exec("SAVEPOINT part")) return ServerFailedReport(server, report);
    if (send(begin, end)) return server.Exec("RELEASE SAVEPOINT part") || ServerFailedReport(server, report);
    if (!ValuesFault(server)) return ServerFailedReport(server, report);
    const std::string reason = server.ServerMessage();
    if (!server.Exec("ROLLBACK TO SAVEPOINT part") || !server.Exec("RELEASE SAVEPOINT part")) {
        return ServerFailedReport(server, report);
    }
    if (end - begin == 1) {
        refuse(begin, reason);
        return true;
    }
    const std::size_t middle = begin + (end - begin) / 2;
    return Part(server, begin, middle, send, refuse, report) && Part(server, middle, end, send, refuse, report);
}

}  // namespace

bool SendInParts(PgConnection& server, std::size_t count, const std::function<bool(std::size_t, std::size_t)>& send,
                 const std::function<void(std::size_t, const std::string&)>& refuse, SyncReport& report) {
    return count == 0 || Part(server, 0, count, send, refuse, report);
}
