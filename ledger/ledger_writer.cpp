#include "ledger/ledger_writer.h"

#include <algorithm>
#include <vector>

#include "ledger/ledger_file.h"
#include "ledger/ledger_settings.h"

namespace {

using Clock = std::chrono::steady_clock;

// Records are written once none has come for this long (the unit sends a
// record every few tens of milliseconds), and none waits longer than the
// longest hold: a record is on the disk within a second of being listed.
constexpr auto kPauseBeforeWrite = std::chrono::milliseconds(250);
constexpr auto kLongestHold = std::chrono::milliseconds(750);
// A file that failed is tried again with the next record, and while records
// are held, after a pause that doubles up to the longest.
constexpr auto kFirstRetry = std::chrono::seconds(1);
constexpr auto kLongestRetry = std::chrono::seconds(60);

template <typename T>
std::vector<T> TakeAll(std::deque<T>& queue) {
    std::vector<T> all(std::make_move_iterator(queue.begin()), std::make_move_iterator(queue.end()));
    queue.clear();
    return all;
}

template <typename T>
void PutBack(std::deque<T>& queue, std::vector<T>& items) {
    queue.insert(queue.begin(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
}

}  // namespace

LedgerWriter::LedgerWriter(std::string path, std::string vehicle, LedgerEvents events)
    : m_path(std::move(path)), m_vehicle(std::move(vehicle)), m_events(std::move(events)) {
    m_thread = std::thread([this] { Run(); });
}

LedgerWriter::~LedgerWriter() { Finish(); }

void LedgerWriter::SetOnWritten(std::function<void()> onWritten) {
    const std::lock_guard lock(m_mutex);
    m_onWritten = std::move(onWritten);
}

void LedgerWriter::Wake(bool first) {
    // The writer wakes for the first record of a burst only; it finds the
    // later ones when its pause runs out.
    if (first) m_wake.notify_one();
}

void LedgerWriter::KeepFrame(const std::uint8_t* historyFrame, const FoundNames& names, const std::string& device) {
    LedgerRecord record;
    UnreadableRecord unreadable;
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    const bool readable = RecordFromFrame(historyFrame, names, now, device, m_vehicle, record, unreadable);
    bool first = false;
    {
        const std::lock_guard lock(m_mutex);
        m_lastQueued = Clock::now();
        first = m_queue.empty() && m_unreadable.empty();
        if (first) m_firstQueued = m_lastQueued;
        if (readable) {
            m_queue.push_back(std::move(record));
        } else {
            m_unreadable.push_back(std::move(unreadable));
        }
    }
    Wake(first);
}

void LedgerWriter::Keep(LedgerRecord record) {
    bool first = false;
    {
        const std::lock_guard lock(m_mutex);
        m_lastQueued = Clock::now();
        first = m_queue.empty() && m_unreadable.empty();
        if (first) m_firstQueued = m_lastQueued;
        m_queue.push_back(std::move(record));
    }
    Wake(first);
}

bool LedgerWriter::Flush() {
    std::unique_lock lock(m_mutex);
    const unsigned ticket = ++m_flushWanted;
    m_wake.notify_one();
    m_done.wait(lock, [&] { return m_ended || m_flushDone - ticket < 0x80000000u; });
    return m_queue.empty() && m_unreadable.empty();
}

LedgerCounts LedgerWriter::Finish() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable()) m_thread.join();
    return Counts();
}

LedgerCounts LedgerWriter::Counts() const {
    const std::lock_guard lock(m_mutex);
    LedgerCounts counts = m_counts;
    counts.notKept = static_cast<int>(m_queue.size() + m_unreadable.size());
    return counts;
}

void LedgerWriter::Run() {
    LedgerFile file;
    bool told = false;
    bool failed = false;
    // Opened at once, so that a ledger that cannot be used is told at
    // start-up rather than at the first record.
    if (!file.Open(m_path)) {
        failed = true;
        told = true;
        if (m_events.failed) m_events.failed(file.Failure(), 0);
    }
    auto retryAt = Clock::now();
    auto retryPause = std::chrono::duration_cast<Clock::duration>(kFirstRetry);
    auto tried = Clock::time_point{};  // when the last failed try began
    std::unique_lock lock(m_mutex);
    for (;;) {
        const auto now = Clock::now();
        const bool pending = !m_queue.empty() || !m_unreadable.empty();
        const bool flushDue = m_flushWanted != m_flushDone;
        const auto heldUntil = std::min(m_lastQueued + kPauseBeforeWrite, m_firstQueued + kLongestHold);
        // After a failure: at once when a record came since, else after the pause.
        const auto writeAt = failed && m_lastQueued <= tried ? std::max(heldUntil, retryAt) : heldUntil;
        const bool writeDue = pending && (now >= writeAt || flushDue || m_stopping);
        if (!writeDue) {
            if (flushDue) {
                m_flushDone = m_flushWanted;
                m_done.notify_all();
                continue;
            }
            if (m_stopping) break;
            if (pending) {
                m_wake.wait_until(lock, writeAt);
            } else {
                m_wake.wait(lock);
            }
            continue;
        }

        const bool last = m_stopping;
        const unsigned flushing = m_flushWanted;
        std::vector<LedgerRecord> batch = TakeAll(m_queue);
        std::vector<UnreadableRecord> unreadable = TakeAll(m_unreadable);
        tried = now;
        lock.unlock();
        std::vector<bool> added;
        const bool opened = file.IsOpen() || file.Open(m_path);
        const bool recordsWritten = opened && (batch.empty() || file.Add(batch, &added));
        const bool unreadableWritten = opened && (unreadable.empty() || file.AddUnreadable(unreadable));
        const LedgerFailure failure = file.Failure();
        // Opened again for the next try: a read-only or full file may have
        // been set right meanwhile.
        if (!recordsWritten || !unreadableWritten) file.Close();
        const int newRecords = static_cast<int>(std::count(added.begin(), added.end(), true));
        lock.lock();
        if (recordsWritten) {
            m_counts.kept += newRecords;
            m_counts.known += static_cast<int>(batch.size()) - newRecords;
        } else {
            PutBack(m_queue, batch);
        }
        if (unreadableWritten) {
            m_counts.unreadable += static_cast<int>(unreadable.size());
        } else {
            PutBack(m_unreadable, unreadable);
        }
        failed = !recordsWritten || !unreadableWritten;
        if (failed) {
            retryAt = Clock::now() + retryPause;
            retryPause = std::min(retryPause * 2, std::chrono::duration_cast<Clock::duration>(kLongestRetry));
        } else {
            retryPause = kFirstRetry;
        }
        m_flushDone = flushing;
        m_done.notify_all();
        const auto onWritten = newRecords > 0 ? m_onWritten : nullptr;
        const int notKept = static_cast<int>(m_queue.size() + m_unreadable.size());
        const int keptApart = unreadableWritten ? static_cast<int>(unreadable.size()) : 0;
        const bool tell = failed && !told;
        told = told || failed;
        lock.unlock();
        if (tell && m_events.failed) m_events.failed(failure, notKept);
        if (keptApart > 0 && m_events.keptUnreadable) m_events.keptUnreadable(keptApart);
        if (onWritten) onWritten();
        lock.lock();
        if (last && failed) break;  // the one last try at the end has failed
    }
    m_ended = true;
    m_flushDone = m_flushWanted;
    m_done.notify_all();
}

std::unique_ptr<LedgerKeeper> StartUserLedger(LedgerEvents events) {
    const LedgerSettings settings = ReadLedgerSettings();
    return std::make_unique<LedgerWriter>(settings.path, settings.vehicle, std::move(events));
}
