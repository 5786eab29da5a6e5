#include "ledger_ui/ledger_service.h"

#include "ledger/pg_queries.h"

std::unique_ptr<LedgerQueries> OpenServiceQueries(const std::string& service, LedgerFailure& failure) {
    auto queries = std::make_unique<PgQueries>();
    if (queries->Open(service)) {
        failure = {queries->Display(), LedgerProblem::None, {}};
        return queries;
    }
    // The error names the server (without a password) before its words.
    std::string detail = queries->Error();
    const std::string prefix = queries->Display() + ": ";
    if (!queries->Display().empty() && detail.rfind(prefix, 0) == 0) detail.erase(0, prefix.size());
    failure = {queries->Display(), LedgerProblem::CannotOpen, detail};
    return nullptr;
}
