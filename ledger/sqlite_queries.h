// The ledger's queries over an open ledger file.
#pragma once

#include "ledger/ledger_file.h"
#include "ledger/ledger_queries.h"

class SqliteQueries : public LedgerQueries {
public:
    // file must stay open while this lives.
    explicit SqliteQueries(LedgerFile& file) : m_file(file) {}

    bool Total(const RecordSelection& selection, LedgerTotal& total) override;
    bool Totals(const RecordSelection& selection, TotalsBy by, std::vector<LedgerTotal>& totals) override;
    bool Page(const RecordSelection& selection, const RecordSort& sort, std::int64_t offset, int limit,
              std::vector<KeptRecord>& records) override;
    bool Each(const RecordSelection& selection, const RecordSort& sort,
              const std::function<bool(const KeptRecord&)>& visit) override;
    bool Vehicles(std::vector<std::string>& vehicles) override;
    bool Span(std::optional<std::chrono::year_month_day>& first,
              std::optional<std::chrono::year_month_day>& last) override;
    const std::string& Error() const override { return m_error; }

private:
    bool Run(const SqlStatement& statement, const std::function<bool(const SqliteStatement&)>& row);
    bool Fail(int result);

    LedgerFile& m_file;
    std::string m_error;
};
