// One connection to the fleet server over libpq, owned, with the limits a
// vehicle's PC needs: nothing waits for a silent network longer than the
// time-outs below, and a stop given from another thread ends any wait at
// once (the connection is then closed, and whatever the server did not
// commit is dropped by it).
#pragma once

#include <libpq-fe.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "ledger/pg_setting.h"
#include "ledger/sql_value.h"

namespace pg_limits {
// Setting up the connection, TLS included.
inline constexpr std::chrono::seconds kConnect{10};
// Waiting for any reply: longer than the server's own statement limit, so
// that a slow statement ends with the server's message.
inline constexpr std::chrono::seconds kSilence{25};
inline constexpr std::chrono::seconds kStatement{20};
// TCP: a dead link is found after 10 s idle + 3 probes 5 s apart, and sent
// data left unacknowledged for 25 s ends the connection.
inline constexpr int kKeepaliveIdle = 10;
inline constexpr int kKeepaliveInterval = 5;
inline constexpr int kKeepaliveCount = 3;
inline constexpr int kTcpUserTimeoutMs = 25000;
}  // namespace pg_limits

// A stop for the waits of connections on other threads: Stop() wakes
// them through a pipe they poll beside their socket. Stays stopped.
class PgStop {
public:
    PgStop();
    ~PgStop();
    PgStop(const PgStop&) = delete;
    PgStop& operator=(const PgStop&) = delete;

    void Stop();
    bool Stopped() const { return m_stopped.load(); }
    int WakeFd() const { return m_pipe[0]; }

private:
    std::atomic<bool> m_stopped{false};
    int m_pipe[2] = {-1, -1};
};

struct PgResultFree {
    void operator()(PGresult* result) const { PQclear(result); }
};

class PgResult {
public:
    PgResult() = default;
    explicit PgResult(PGresult* result) : m_result(result) {}

    PGresult* get() const { return m_result.get(); }
    explicit operator bool() const { return m_result != nullptr; }
    int Rows() const { return m_result ? PQntuples(m_result.get()) : 0; }
    int Columns() const { return m_result ? PQnfields(m_result.get()) : 0; }
    // By the column's type: int2, int4 and int8 an Integer, bytea a Blob,
    // anything else Text; NULL as a null value.
    SqlValue Value(int row, int column) const;
    std::string Text(int row, int column) const;
    bool IsNull(int row, int column) const { return PQgetisnull(m_result.get(), row, column) == 1; }
    // The rows an INSERT, UPDATE or DELETE touched.
    long long Affected() const;

private:
    std::unique_ptr<PGresult, PgResultFree> m_result;
};

enum class PgFault {
    None,
    Setting,    // the setting was refused
    Connect,    // the server could not be reached or refused the login
    Silent,     // nothing came within the time-outs
    Lost,       // the connection broke
    Statement,  // the server refused a statement (SqlState() says why)
    Stopped,    // given up on request
};

struct PgSession {
    std::string applicationName = "tollvue";
    bool readOnly = false;
};

class PgConnection {
public:
    // stop, when given, must outlive this connection.
    explicit PgConnection(const PgStop* stop = nullptr);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    bool Connect(const PgSetting& setting, const PgSession& session);
    bool IsOpen() const { return m_conn != nullptr; }
    void Close();

    // Runs one statement; its :name values go as parameters: a blob in
    // binary (bytea, or an array in the server's binary form that the
    // statement casts), text and numbers as text; a text holding a NUL
    // byte is refused, as the server could not take it. result gets its rows.
    bool Exec(const SqlStatement& statement, PgResult* result = nullptr);
    bool Exec(const char* text, PgResult* result = nullptr);
    // The same in two halves, so that the caller works while the server
    // does: Start sends the statement, Finish waits for its result. One
    // statement at a time.
    bool Start(const SqlStatement& statement);
    bool Finish(PgResult* result = nullptr);

    PgFault Fault() const { return m_fault; }
    // The server's five characters for a refused statement, "" otherwise.
    const std::string& SqlState() const { return m_sqlState; }
    // One line: the server as shown (never with a password) and what went
    // wrong, in libpq's or the server's words.
    const std::string& Error() const { return m_error; }
    // The server's own message for the last refused statement, alone.
    const std::string& ServerMessage() const { return m_serverMessage; }
    const std::string& Display() const { return m_display; }
    PGconn* Handle() const { return m_conn; }

private:
    bool Send(const std::string& text, int count, const char* const* values, const int* lengths, const int* formats);
    bool Refuse(const std::string& state, const std::string& message);
    // Waits until the socket is readable (or writable) or the deadline;
    // false with the fault set when it is not.
    bool Wait(bool forWrite, std::chrono::steady_clock::time_point deadline);
    bool Fail(PgFault fault, const std::string& what);

    const PgStop* m_stop;
    PGconn* m_conn = nullptr;
    std::string m_display;
    PgFault m_fault = PgFault::None;
    std::string m_sqlState;
    std::string m_error;
    std::string m_serverMessage;
};
