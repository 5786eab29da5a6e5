#include "ledger/ledger_writer.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "ledger/fleet_sync.h"
#include "ledger/ledger_file.h"
#include "ledger/ledger_settings.h"

namespace {

// Records are written once none has come for this long (the unit sends a
// record every few tens of milliseconds), and none waits longer than the
// longest hold: a record is on the disk within a second of being listed.
constexpr auto kPauseBeforeWrite = std::chrono::milliseconds(250);
constexpr auto kLongestHold = std::chrono::milliseconds(750);
// A file that failed is tried again with the next record, but not more
// often than this.
constexpr auto kRetryPause = std::chrono::seconds(1);
// A sync that failed is tried again after this, then after twice as long
// each time, up to the longest.
constexpr auto kFirstSyncPause = std::chrono::seconds(5);
constexpr auto kLongestSyncPause = std::chrono::seconds(300);

}  // namespace

LedgerWriter::LedgerWriter(QString path, QString vehicle, LedgerFailureHandler onFailure, LedgerTellOn tellOn)
    : m_path(std::move(path)), m_vehicle(std::move(vehicle)), m_onFailure(std::move(onFailure)), m_tellOn(tellOn) {
    m_thread = std::thread([this] { Run(); });
}

LedgerWriter::~LedgerWriter() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void LedgerWriter::Keep(const LedgerRecord& record) {
    bool first = false;
    {
        const std::lock_guard lock(m_mutex);
        m_lastQueued = std::chrono::steady_clock::now();
        first = m_queue.empty();
        if (first) m_firstQueued = m_lastQueued;
        m_queue.push_back(record);
    }
    // The writer wakes for the first record of a burst only; it finds the
    // later ones when its pause runs out.
    if (first) m_wake.notify_one();
}

void LedgerWriter::Tell(const LedgerFailure& failure) const {
    if (!m_onFailure) return;
    QCoreApplication* app = QCoreApplication::instance();
    if (m_tellOn == LedgerTellOn::MainThread && app != nullptr) {
        QMetaObject::invokeMethod(app, [handler = m_onFailure, failure] { handler(failure); }, Qt::QueuedConnection);
    } else {
        m_onFailure(failure);
    }
}

void LedgerWriter::SetFleetServer(QString service, std::function<void(const SyncResult&, int)> onSync) {
    const std::lock_guard lock(m_mutex);
    m_service = std::move(service);
    m_onSync = std::move(onSync);
}

void LedgerWriter::RequestSync() {
    {
        const std::lock_guard lock(m_mutex);
        if (m_service.isEmpty()) return;
        m_syncWanted = true;
        m_syncAt = std::chrono::steady_clock::now();
    }
    m_wake.notify_one();
}

void LedgerWriter::Run() {
    using Clock = std::chrono::steady_clock;
    LedgerFile file(QString("ledger-writer-%1").arg(reinterpret_cast<std::uintptr_t>(this)));
    bool told = false;
    bool failed = false;
    // The file is opened at once, so that a ledger that cannot be used is
    // told at start-up rather than at the first record.
    if (!file.Open(m_path)) {
        failed = true;
        told = true;
        Tell(file.Failure());
    }
    auto retryAt = Clock::now();
    auto syncPause = kFirstSyncPause;
    std::unique_lock lock(m_mutex);
    for (;;) {
        const auto now = Clock::now();
        const bool syncDue = m_syncWanted && now >= m_syncAt && !m_stopping;
        // A sync sends what is queued too; at the end, one last try of it,
        // even after a failure.
        const auto heldUntil = std::min(m_lastQueued + kPauseBeforeWrite, m_firstQueued + kLongestHold);
        const auto writeAt = failed ? std::max(heldUntil, retryAt) : heldUntil;
        const bool writeDue = !m_queue.empty() && (now >= writeAt || syncDue || m_stopping);
        if (!writeDue && !syncDue) {
            if (m_stopping) break;
            auto until = Clock::time_point::max();
            if (!m_queue.empty()) until = writeAt;
            if (m_syncWanted && m_syncAt < until) until = m_syncAt;
            if (until == Clock::time_point::max()) {
                m_wake.wait(lock);
            } else {
                m_wake.wait_until(lock, until);
            }
            continue;
        }

        if (writeDue) {
            const bool last = m_stopping;
            std::vector<LedgerRecord> batch(std::make_move_iterator(m_queue.begin()),
                                            std::make_move_iterator(m_queue.end()));
            m_queue.clear();
            lock.unlock();
            const bool written = (file.IsOpen() || file.Open(m_path)) && file.Add(batch, m_vehicle);
            if (!written) {
                // Opened again for the next try: a read-only or full file may
                // have been set right meanwhile.
                file.Close();
                if (!told) Tell(file.Failure());
                told = true;
            }
            failed = !written;
            retryAt = Clock::now() + kRetryPause;
            lock.lock();
            if (!written) {
                if (last) break;  // the one last try at the end has failed
                m_queue.insert(m_queue.begin(), std::make_move_iterator(batch.begin()),
                               std::make_move_iterator(batch.end()));
            }
            continue;
        }

        // Every record queued before the request is in the file by now.
        m_syncWanted = false;
        lock.unlock();
        SyncResult result;
        if (file.IsOpen() || file.Open(m_path)) {
            result = SyncLedger(file, m_service, QString("ledger-sync-%1").arg(reinterpret_cast<std::uintptr_t>(this)));
        } else {
            result.ledgerFailed = true;
            result.error = QString::fromStdString(file.Failure().detail);
        }
        const bool synced = !result.ledgerFailed && !result.serverFailed;
        const int retrySeconds = synced ? 0 : static_cast<int>(syncPause.count());
        if (m_onSync) m_onSync(result, retrySeconds);
        lock.lock();
        if (synced) {
            syncPause = kFirstSyncPause;
        } else if (!m_syncWanted) {
            // The server may be away for long: wait longer each time.
            m_syncWanted = true;
            m_syncAt = Clock::now() + syncPause;
            syncPause = std::min(syncPause * 2, kLongestSyncPause);
        }
    }
}

std::unique_ptr<LedgerSink> StartLedgerWriter(const std::string& path, const std::string* vehicle,
                                              LedgerFailureHandler onFailure, LedgerTellOn tellOn) {
    const LedgerSettings settings = ReadLedgerSettings();
    return std::make_unique<LedgerWriter>(path.empty() ? settings.path : QString::fromStdString(path),
                                          vehicle != nullptr ? QString::fromStdString(*vehicle) : settings.vehicle,
                                          std::move(onFailure), tellOn);
}
