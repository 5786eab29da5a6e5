// The ledger's queries on the fleet server, for `summary --source` and the
// office's ledger window: a read-only session, the same statements as on
// the file (SqlDialect::Postgres), totals counted by the server.
#pragma once

#include "ledger/ledger_queries.h"
#include "ledger/pg_connection.h"

class PgQueries : public LedgerQueries {
public:
    // stop, when given, must outlive this object.
    explicit PgQueries(const PgStop* stop = nullptr);
    ~PgQueries() override;

    // Connects and checks the server's tables; false with Error() set (the
    // setting refused, the server away, or its tables of another shape).
    bool Open(const std::string& setting);
    // What Open found wrong with the setting or the tables, for the exit
    // code: a setting refused is the user's (2), the rest the server's (4).
    bool SettingRefused() const { return m_settingRefused; }
    const std::string& Display() const { return m_server.Display(); }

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
    bool Run(const SqlStatement& statement, PgResult& result);
    bool Fail();
    bool NotOpen();
    bool ReadRecords(const PgResult& result, std::vector<KeptRecord>& records);

    PgConnection m_server;
    bool m_settingRefused = false;
    std::string m_error;
};
