// The ledger as front ends use it: records are queued and written on a
// thread of its own, so keeping one never waits for the disk. The unit
// sends a card's records back to back; they are written together once it
// pauses, so that no disk work falls between a frame and the next and a
// card costs one flush, not one per record.
#pragma once

#include <QString>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <deque>
#include <mutex>
#include <thread>

#include "ledger/fleet_sync.h"
#include "ledger/ledger_sink.h"

class LedgerWriter : public LedgerSink {
public:
    LedgerWriter(QString path, QString vehicle, LedgerFailureHandler onFailure,
                 LedgerTellOn tellOn = LedgerTellOn::WriterThread);
    // Writes every record still queued (one last try when the file failed),
    // then ends the thread.
    ~LedgerWriter() override;
    LedgerWriter(const LedgerWriter&) = delete;
    LedgerWriter& operator=(const LedgerWriter&) = delete;

    void Keep(const LedgerRecord& record) override;

    // With a fleet server set: sends the ledger to it once every record
    // kept so far is written, on the writer's thread; a failed sync is
    // tried again later, each pause longer. onSync is called on the
    // writer's thread after each try, with the seconds to the next one
    // (0 after a sync that worked).
    void SetFleetServer(QString service, std::function<void(const SyncResult&, int retrySeconds)> onSync);
    void RequestSync();

private:
    void Run();
    void Tell(const LedgerFailure& failure) const;

    const QString m_path;
    const QString m_vehicle;
    const LedgerFailureHandler m_onFailure;
    const LedgerTellOn m_tellOn;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<LedgerRecord> m_queue;
    std::chrono::steady_clock::time_point m_firstQueued;
    std::chrono::steady_clock::time_point m_lastQueued;
    bool m_stopping = false;
    QString m_service;
    std::function<void(const SyncResult&, int)> m_onSync;
    bool m_syncWanted = false;
    std::chrono::steady_clock::time_point m_syncAt;
    std::thread m_thread;
};
