// The sync of a reader that keeps running (tollvue-read --follow): on a
// thread of its own, so that neither the unit nor the ledger's writer ever
// waits for the network. Each request (after a history end) first has the
// writer write what it holds, then sends what is unsent. While the server
// is away it tries again after a pause that doubles, from 5 s up to 5
// minutes. Stop() gives up a sync in flight and returns within 2 s,
// whatever the server does.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "ledger/fleet_sync.h"

struct SyncPauses {
    std::chrono::milliseconds first{5000};
    std::chrono::milliseconds longest{300000};
};

class SyncThread {
public:
    // flush runs on the sync thread before each sync (the writer's
    // Flush(); may be empty). report runs on the sync thread after each
    // sync, and never after Stop() has returned.
    SyncThread(std::string ledgerPath, std::string setting, std::function<void()> flush,
               std::function<void(const SyncReport&)> report, SyncPauses pauses = {});
    ~SyncThread();  // Stop()
    SyncThread(const SyncThread&) = delete;
    SyncThread& operator=(const SyncThread&) = delete;

    // Never waits: the sync runs as soon as the thread is free.
    void Request();
    void Stop();

    struct State;

private:
    std::shared_ptr<State> m_state;
};
