#include "tests/fleet/tcp_relay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>

namespace fleet_testing {

namespace {

using Clock = std::chrono::steady_clock;

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = send(fd, data, size, MSG_NOSIGNAL);
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

int ConnectUnix(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

struct TcpRelay::Pair {
    int client = -1;
    int server = -1;
    std::string tail;  // the last bytes the client sent, for the triggers
    std::string held;
    bool holding = false;
    std::optional<Clock::time_point> cutAt;
};

TcpRelay::TcpRelay(std::string server, int port) : m_server(std::move(server)) {
    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int reuse = 1;
    setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(m_listen, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 && listen(m_listen, 64) == 0 &&
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        m_port = ntohs(address.sin_port);
    }
    if (pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0) m_wake[0] = m_wake[1] = -1;
    m_thread = std::thread([this] { Run(); });
}

TcpRelay::~TcpRelay() {
    m_stopping = true;
    const char byte = 1;
    if (write(m_wake[1], &byte, 1) < 0) {
    }
    m_thread.join();
    for (Pair* pair : m_pairs) {
        close(pair->client);
        close(pair->server);
        delete pair;
    }
    close(m_listen);
    close(m_wake[0]);
    close(m_wake[1]);
}

void TcpRelay::HoldReplies() {
    const std::lock_guard lock(m_mutex);
    m_hold = true;
}

void TcpRelay::HoldRepliesAfter(const std::string& clientBytes) {
    const std::lock_guard lock(m_mutex);
    m_holdAfter = clientBytes;
}

void TcpRelay::CutAfter(const std::string& clientBytes) {
    const std::lock_guard lock(m_mutex);
    m_cutAfter = clientBytes;
}

void TcpRelay::Release() {
    const std::lock_guard lock(m_mutex);
    m_hold = false;
    m_holdAfter.clear();
    for (Pair* pair : m_pairs) {
        pair->holding = false;
        if (!pair->held.empty() && !pair->cutAt) WriteAll(pair->client, pair->held.data(), pair->held.size());
        pair->held.clear();
    }
}

bool TcpRelay::AllClosed() {
    const std::lock_guard lock(m_mutex);
    return m_pairs.empty();
}

void TcpRelay::Run() {
    std::vector<pollfd> fds;
    char buffer[65536];
    while (!m_stopping) {
        fds.clear();
        fds.push_back({m_listen, POLLIN, 0});
        fds.push_back({m_wake[0], POLLIN, 0});
        {
            const std::lock_guard lock(m_mutex);
            for (Pair* pair : m_pairs) {
                fds.push_back({pair->client, POLLIN, 0});
                fds.push_back({pair->server, POLLIN, 0});
            }
        }
        if (poll(fds.data(), fds.size(), 20) < 0) continue;
        if (m_stopping) break;
        const std::lock_guard lock(m_mutex);
        if (fds[0].revents & POLLIN) {
            const int client = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                ++m_accepted;
                auto* pair = new Pair;
                pair->client = client;
                pair->server = ConnectUnix(m_server);
                if (pair->server < 0) {
                    close(client);
                    delete pair;
                } else {
                    m_pairs.push_back(pair);
                }
            }
        }
        std::vector<Pair*> closed;
        // The pairs polled are the first ones of the list, in its order.
        for (std::size_t i = 2; i + 1 < fds.size(); i += 2) {
            Pair* pair = m_pairs[(i - 2) / 2];
            if (std::find(closed.begin(), closed.end(), pair) != closed.end()) continue;
            if (fds[i].revents != 0) {
                const ssize_t got = recv(pair->client, buffer, sizeof buffer, 0);
                if (got <= 0) {
                    closed.push_back(pair);
                    continue;
                }
                const std::string chunk(buffer, static_cast<std::size_t>(got));
                if (!pair->cutAt) WriteAll(pair->server, chunk.data(), chunk.size());
                pair->tail += chunk;
                if (!m_holdAfter.empty() && pair->tail.find(m_holdAfter) != std::string::npos) pair->holding = true;
                if (!m_cutAfter.empty() && !pair->cutAt && pair->tail.find(m_cutAfter) != std::string::npos) {
                    pair->holding = true;
                    pair->cutAt = Clock::now() + std::chrono::milliseconds(300);
                }
                if (pair->tail.size() > 256) pair->tail.erase(0, pair->tail.size() - 256);
            }
            if (fds[i + 1].revents != 0) {
                const ssize_t got = recv(pair->server, buffer, sizeof buffer, 0);
                if (got <= 0) {
                    closed.push_back(pair);
                    continue;
                }
                if (m_hold || pair->holding) {
                    pair->held.append(buffer, static_cast<std::size_t>(got));
                } else {
                    WriteAll(pair->client, buffer, static_cast<std::size_t>(got));
                }
            }
        }
        for (Pair* pair : m_pairs) {
            if (pair->cutAt && Clock::now() >= *pair->cutAt &&
                std::find(closed.begin(), closed.end(), pair) == closed.end()) {
                closed.push_back(pair);
            }
        }
        for (Pair* pair : closed) {
            close(pair->client);
            close(pair->server);
            m_pairs.erase(std::find(m_pairs.begin(), m_pairs.end(), pair));
            delete pair;
        }
    }
}

}  // namespace fleet_testing
