// What the reader makes of the session: the records kept once, a JSON line
// for each new one, the progress line, and the CSV file at each history
// end.
#pragma once

#include <functional>
#include <string>

#include "reader/read_session.h"

class Progress;
class ReaderLedger;
class RecordTable;
struct ReaderTexts;

class ReaderOutput : public SessionEvents {
public:
    // Each new record also goes to ledger, when there is one, as read from
    // device; its JSON line names vehicle.
    ReaderOutput(RecordTable& table, Progress& progress, const ReaderTexts& texts, bool jsonl,
                 std::function<void()> onHistoryEnd, ReaderLedger* ledger, std::string device, std::string vehicle);

    void OnStatus(StatusText status) override;
    void OnHistoryFrame(const unsigned char* frame) override;
    void OnHistoryEnd() override;

    int NewRecords() const { return m_new; }
    int EarlierRecords() const { return m_earlier; }

private:
    void ShowProgress();

    RecordTable& m_table;
    Progress& m_progress;
    const ReaderTexts& m_texts;
    bool m_jsonl;
    std::function<void()> m_onHistoryEnd;
    ReaderLedger* m_ledger;
    std::string m_device;
    std::string m_vehicle;
    std::string m_status;
    int m_new = 0;
    int m_earlier = 0;
};
