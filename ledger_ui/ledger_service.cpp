#include "ledger_ui/ledger_service.h"

// The server's queries (PgQueries) are not part of this build yet; when they
// are, this is where they are made.
std::unique_ptr<LedgerQueries> OpenServiceQueries(const std::string& service, LedgerFailure& failure) {
    failure = {service, LedgerProblem::None, {}};
    return nullptr;
}
