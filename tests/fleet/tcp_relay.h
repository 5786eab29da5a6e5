// A TCP relay on loopback in front of the test server's socket, which can
// hold back the server's replies or cut the connections: a network that
// goes silent or breaks at the moment a test chooses.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fleet_testing {

class TcpRelay {
public:
    // server: the path of the server's Unix socket; port 0: any free one.
    explicit TcpRelay(std::string server, int port = 0);
    ~TcpRelay();
    TcpRelay(const TcpRelay&) = delete;
    TcpRelay& operator=(const TcpRelay&) = delete;

    int Port() const { return m_port; }

    // Nothing the server sends reaches a client any more (kept, not lost).
    void HoldReplies();
    // The same, from the moment a client has sent these bytes (a statement's
    // text, "COMMIT"): the statement reaches the server, its reply does not.
    void HoldRepliesAfter(const std::string& clientBytes);
    // Once a client has sent these bytes and the server had a moment to
    // act on them, both sides of that connection are closed.
    void CutAfter(const std::string& clientBytes);
    // Held replies go on, and replies flow again.
    void Release();
    // Connections taken so far.
    int Accepted() const { return m_accepted.load(); }
    // The client side has closed every connection the relay took.
    bool AllClosed();

private:
    struct Pair;
    void Run();

    std::string m_server;
    int m_listen = -1;
    int m_port = 0;
    int m_wake[2] = {-1, -1};
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_accepted{0};
    std::mutex m_mutex;
    bool m_hold = false;
    std::string m_holdAfter;
    std::string m_cutAfter;
    std::vector<Pair*> m_pairs;
    std::thread m_thread;
};

}  // namespace fleet_testing
