#include "ledger/sync_thread.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "ledger/ledger_file.h"
#include "ledger/pg_connection.h"

namespace {

using Clock = std::chrono::steady_clock;

// Stop() waits this long for the thread; a thread still held then (only a
// host name lookup that libpq does not let go of) is left to end alone.
constexpr auto kStopWait = std::chrono::milliseconds(1500);

bool ServerAway(SyncOutcome outcome) {
    return outcome == SyncOutcome::ServerFailed || outcome == SyncOutcome::ServerRefused ||
           outcome == SyncOutcome::TableRefused ||
           outcome == SyncOutcome::NotAVehicle || outcome == SyncOutcome::LedgerFailed;
}

}  // namespace

struct SyncThread::State {
    std::string ledgerPath;
    std::string setting;
    std::function<void()> flush;
    std::function<void(const SyncReport&)> report;
    SyncPauses pauses;

    PgStop stop;
    std::mutex mutex;
    std::condition_variable wake;
    bool requested = false;
    bool stopping = false;
    bool ended = false;
    std::optional<Clock::time_point> retryAt;
    // Reports end with Stop(): one in progress is waited for.
    std::mutex reportMutex;
    bool reportsOff = false;

    void Run();
    void Deliver(const SyncReport& done) {
        const std::lock_guard lock(reportMutex);
        if (!reportsOff && report) report(done);
    }
};

void SyncThread::State::Run() {
    auto pause = pauses.first;
    bool settingRefused = false;
    std::unique_lock lock(mutex);
    for (;;) {
        const auto due = [&] { return stopping || (!retryAt && requested) || (retryAt && Clock::now() >= *retryAt); };
        if (retryAt) {
            wake.wait_until(lock, *retryAt, due);
        } else {
            wake.wait(lock, due);
        }
        if (stopping) break;
        if (!due()) continue;
        requested = false;
        retryAt.reset();
        if (settingRefused) continue;  // told once; the setting cannot change in this run
        lock.unlock();

        if (flush) flush();
        SyncReport done;
        if (!stop.Stopped()) {
            LedgerFile file;
            if (file.Open(ledgerPath, LedgerFile::Mode::Existing)) {
                SyncOptions options;
                options.stop = &stop;
                options.applicationName = "tollvue-read sync";
                done = SyncLedger(file, setting, options);
            } else {
                done.outcome = SyncOutcome::LedgerFailed;
                done.detail = file.Failure().detail;
            }
        } else {
            done.outcome = SyncOutcome::Stopped;
        }

        lock.lock();
        if (done.outcome == SyncOutcome::Stopped || stopping) break;
        if (ServerAway(done.outcome)) {
            retryAt = Clock::now() + pause;
            pause = std::min(pause * 2, pauses.longest);
        } else {
            pause = pauses.first;
        }
        settingRefused = done.outcome == SyncOutcome::SettingRefused;
        lock.unlock();
        Deliver(done);
        lock.lock();
    }
    ended = true;
    wake.notify_all();
}

SyncThread::SyncThread(std::string ledgerPath, std::string setting, std::function<void()> flush,
                       std::function<void(const SyncReport&)> report, SyncPauses pauses)
    : m_state(std::make_shared<State>()) {
    m_state->ledgerPath = std::move(ledgerPath);
    m_state->setting = std::move(setting);
    m_state->flush = std::move(flush);
    m_state->report = std::move(report);
    m_state->pauses = pauses;
    // The thread holds the state too: one left to end alone still has it.
    std::thread([state = m_state] { state->Run(); }).detach();
}

SyncThread::~SyncThread() { Stop(); }

void SyncThread::Request() {
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->requested = true;
    }
    m_state->wake.notify_all();
}

void SyncThread::Stop() {
    State& state = *m_state;
    {
        const std::lock_guard lock(state.mutex);
        state.stopping = true;
    }
    state.wake.notify_all();
    state.stop.Stop();
    {
        const std::lock_guard lock(state.reportMutex);
        state.reportsOff = true;
    }
    std::unique_lock lock(state.mutex);
    state.wake.wait_for(lock, kStopWait, [&] { return state.ended; });
}
