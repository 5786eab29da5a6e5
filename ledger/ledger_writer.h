// The ledger as front ends use it: records are queued and written on a
// thread of its own, so keeping one never waits for the disk. The unit
// sends a card's records back to back; they are written together once it
// pauses, so that no disk work falls between a frame and the next and a
// card costs one flush, not one per record. What cannot be written is held
// and tried again, so a disk that frees up still gets every record.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "ledger/ledger_problem.h"
#include "ledger/ledger_record.h"
#include "ledger/ledger_sink.h"

class LedgerWriter : public LedgerKeeper {
public:
    // vehicle is stamped on every record; empty for a private car. The
    // events are called on the writer's thread.
    LedgerWriter(std::string path, std::string vehicle, LedgerEvents events = {});
    // Finish().
    ~LedgerWriter() override;
    LedgerWriter(const LedgerWriter&) = delete;
    LedgerWriter& operator=(const LedgerWriter&) = delete;

    void KeepFrame(const std::uint8_t* historyFrame, const FoundNames& names, const std::string& device) override;
    void Keep(LedgerRecord record);

    // Writes what is queued now, without the pause, and waits for it; true
    // when nothing is left out of the file.
    bool Flush();
    // One last try of what is held, then the thread ends.
    LedgerCounts Finish() override;
    LedgerCounts Counts() const override;
    const std::string& Path() const { return m_path; }
    // Called on the writer's thread after each write that added records.
    void SetOnWritten(std::function<void()> onWritten);

private:
    void Run();
    void Wake(bool first);

    const std::string m_path;
    const std::string m_vehicle;
    const LedgerEvents m_events;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<LedgerRecord> m_queue;
    std::deque<UnreadableRecord> m_unreadable;
    std::chrono::steady_clock::time_point m_firstQueued;
    std::chrono::steady_clock::time_point m_lastQueued;
    bool m_stopping = false;
    bool m_ended = false;
    unsigned m_flushWanted = 0;
    unsigned m_flushDone = 0;
    LedgerCounts m_counts;
    std::function<void()> m_onWritten;
    std::thread m_thread;
};
