#include "ledger/ledger_writer.h"

#include <chrono>
#include <cstdint>
#include <vector>

#include "ledger/ledger_file.h"
#include "ledger/ledger_settings.h"

namespace {

// A file that failed is tried again with the next record, but not more
// often than this.
constexpr auto kRetryPause = std::chrono::seconds(1);

}  // namespace

LedgerWriter::LedgerWriter(QString path, QString vehicle, LedgerFailureHandler onFailure)
    : m_path(std::move(path)), m_vehicle(std::move(vehicle)), m_onFailure(std::move(onFailure)) {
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
    {
        const std::lock_guard lock(m_mutex);
        m_queue.push_back(record);
    }
    m_wake.notify_one();
}

void LedgerWriter::Run() {
    LedgerFile file(QString("ledger-writer-%1").arg(reinterpret_cast<std::uintptr_t>(this)));
    bool told = false;
    bool failed = false;
    // The file is opened at once, so that a ledger that cannot be used is
    // told at start-up rather than at the first record.
    if (!file.Open(m_path)) {
        failed = true;
        told = true;
        if (m_onFailure) m_onFailure(file.Failure());
    }
    auto retryAt = std::chrono::steady_clock::now();
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (failed && !m_stopping) {
            m_wake.wait_until(lock, retryAt, [this] { return m_stopping; });
            if (!m_stopping && std::chrono::steady_clock::now() < retryAt) continue;
        }
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty()) break;
        const bool last = m_stopping;
        std::vector<LedgerRecord> batch(std::make_move_iterator(m_queue.begin()), std::make_move_iterator(m_queue.end()));
        m_queue.clear();
        lock.unlock();

        const bool written = (file.IsOpen() || file.Open(m_path)) && file.Add(batch, m_vehicle);
        if (!written) {
            // Opened again for the next try: a read-only or full file may
            // have been set right meanwhile.
            file.Close();
            if (!told && m_onFailure) m_onFailure(file.Failure());
            told = true;
        }
        failed = !written;
        retryAt = std::chrono::steady_clock::now() + kRetryPause;

        lock.lock();
        if (!written) {
            if (last) break;  // the one last try at the end has failed
            m_queue.insert(m_queue.begin(), std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
        }
    }
}

std::unique_ptr<LedgerSink> StartLedgerWriter(const std::string& path, const std::string* vehicle,
                                              LedgerFailureHandler onFailure) {
    const LedgerSettings settings = ReadLedgerSettings();
    return std::make_unique<LedgerWriter>(path.empty() ? settings.path : QString::fromStdString(path),
                                          vehicle != nullptr ? QString::fromStdString(*vehicle) : settings.vehicle,
                                          std::move(onFailure));
}
