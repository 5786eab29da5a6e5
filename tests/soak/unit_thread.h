// The unit's side of the line, played on a thread of its own while the test
// body holds the window thread.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace soak {

class UnitThread {
public:
    UnitThread();
    ~UnitThread();  // stops and joins
    UnitThread(const UnitThread&) = delete;
    UnitThread& operator=(const UnitThread&) = delete;

    // play gets a descriptor that becomes readable when Stop() is called:
    // the session player's stop descriptor.
    void Start(std::function<void(int stopFd)> play);
    bool done() const { return m_done.load(); }
    // Makes the stop descriptor readable; from any thread, the unit's own too.
    void RequestStop();
    void Stop();  // and joins

private:
    int m_stopFd = -1;
    std::thread m_thread;
    std::atomic<bool> m_done{false};
};

}  // namespace soak
