// The ledger as front ends use it: records are queued and written on a
// thread of its own, so keeping one never waits for the disk.
#pragma once

#include <QString>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "ledger/ledger_sink.h"

class LedgerWriter : public LedgerSink {
public:
    LedgerWriter(QString path, QString vehicle, LedgerFailureHandler onFailure);
    // Writes every record still queued (one last try when the file failed),
    // then ends the thread.
    ~LedgerWriter() override;
    LedgerWriter(const LedgerWriter&) = delete;
    LedgerWriter& operator=(const LedgerWriter&) = delete;

    void Keep(const LedgerRecord& record) override;

private:
    void Run();

    const QString m_path;
    const QString m_vehicle;
    const LedgerFailureHandler m_onFailure;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<LedgerRecord> m_queue;
    bool m_stopping = false;
    std::thread m_thread;
};
