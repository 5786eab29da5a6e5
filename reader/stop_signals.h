// SIGINT, SIGTERM, SIGHUP and SIGQUIT end the reader the way a history end
// does: what was read is written out first. The signals are taken by a
// thread of their own, so no handler runs in the middle of the session.
#pragma once

#include <atomic>
#include <thread>

class StopSignals {
public:
    // Blocks the signals for this thread and every thread it starts later:
    // call before any other thread exists.
    static bool Block();

    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The first signal taken, 0 for none.
    int Received() const { return m_received.load(); }
    // Readable once a signal came: for waits of the reader's own.
    int StopFd() const { return m_stopFd; }

private:
    void Run();

    std::atomic<int> m_received{0};
    int m_signalFd = -1;
    int m_stopFd = -1;  // eventfd, written at the first signal
    int m_quitFd = -1;  // eventfd, ends the thread
    std::thread m_thread;
};
