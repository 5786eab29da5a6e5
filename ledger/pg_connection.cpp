#include "ledger/pg_connection.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "ledger/pg_statement.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr Oid kInt8 = 20;
constexpr Oid kInt2 = 21;
constexpr Oid kInt4 = 23;
constexpr Oid kBytea = 17;

// libpq's and the server's messages come in several lines (DETAIL, HINT).
std::string OneLine(const char* message) {
    std::string line;
    bool space = false;
    for (const char* p = message; p != nullptr && *p != '\0'; ++p) {
        if (*p == '\n' || *p == '\r' || *p == '\t') {
            space = true;
            continue;
        }
        if (space && !line.empty()) line += "; ";
        space = false;
        line += *p;
    }
    while (!line.empty() && (line.back() == ' ' || line.back() == ';')) line.pop_back();
    return line;
}

bool Holds(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// What a certificate check's failure means, before libpq's own words.
std::string Explained(const std::string& message) {
    if (Holds(message, "certificate verify failed")) {
        return "the server's certificate is not signed by a certificate authority this PC trusts"
               " (~/.postgresql/root.crt, or the file given as sslrootcert=): " + message;
    }
    if (Holds(message, "does not match host name")) {
        return "the server's certificate is made out to another name than the host named in the setting: " + message;
    }
    return message;
}

}  // namespace

PgStop::PgStop() {
    if (pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) m_pipe[0] = m_pipe[1] = -1;
}

PgStop::~PgStop() {
    if (m_pipe[0] >= 0) close(m_pipe[0]);
    if (m_pipe[1] >= 0) close(m_pipe[1]);
}

void PgStop::Stop() {
    if (m_stopped.exchange(true)) return;
    const char byte = 1;
    // The pipe stays readable: every later wait ends at once.
    if (m_pipe[1] >= 0 && write(m_pipe[1], &byte, 1) < 0) {
        // A full pipe is readable already.
    }
}

SqlValue PgResult::Value(int row, int column) const {
    if (IsNull(row, column)) return {};
    const char* text = PQgetvalue(m_result.get(), row, column);
    switch (PQftype(m_result.get(), column)) {
    case kInt2:
    case kInt4:
    case kInt8:
        return SqlValue(static_cast<std::int64_t>(std::strtoll(text, nullptr, 10)));
    case kBytea: {
        std::size_t length = 0;
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &length);
        if (bytes == nullptr) return {};
        SqlValue value = SqlValue::Blob(std::string(reinterpret_cast<const char*>(bytes), length));
        PQfreemem(bytes);
        return value;
    }
    default:
        return SqlValue(std::string(text, static_cast<std::size_t>(PQgetlength(m_result.get(), row, column))));
    }
}

std::string PgResult::Text(int row, int column) const {
    if (!m_result || IsNull(row, column)) return {};
    return std::string(PQgetvalue(m_result.get(), row, column),
                       static_cast<std::size_t>(PQgetlength(m_result.get(), row, column)));
}

long long PgResult::Affected() const {
    if (!m_result) return 0;
    return std::strtoll(PQcmdTuples(m_result.get()), nullptr, 10);
}

PgConnection::PgConnection(const PgStop* stop) : m_stop(stop) {}

PgConnection::~PgConnection() { Close(); }

void PgConnection::Close() {
    // Non-blocking: closing never waits for the network.
    if (m_conn != nullptr) PQfinish(m_conn);
    m_conn = nullptr;
}

bool PgConnection::Fail(PgFault fault, const std::string& what) {
    m_fault = fault;
    m_error = m_display + ": " + what;
    // After these the connection's state is not known: it is given up.
    if (fault != PgFault::Statement) Close();
    return false;
}

bool PgConnection::Wait(bool forWrite, Clock::time_point deadline) {
    for (;;) {
        if (m_stop != nullptr && m_stop->Stopped()) return Fail(PgFault::Stopped, "stopped");
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return Fail(PgFault::Silent, "no reply from the server within " +
                                             std::to_string(pg_limits::kSilence.count()) + " s");
        }
        pollfd fds[2] = {{PQsocket(m_conn), static_cast<short>(forWrite ? POLLOUT : POLLIN), 0},
                         {m_stop != nullptr ? m_stop->WakeFd() : -1, POLLIN, 0}};
        if (fds[0].fd < 0) return Fail(PgFault::Lost, OneLine(PQerrorMessage(m_conn)));
        const int ready = poll(fds, 2, static_cast<int>(left));
        if (ready < 0 && errno != EINTR) return Fail(PgFault::Lost, "poll failed");
        if (fds[1].revents != 0) continue;  // the stop, checked above
        if (ready > 0) return true;
    }
}

bool PgConnection::Connect(const PgSetting& setting, const PgSession& session) {
    Close();
    m_display = setting.display;
    m_fault = PgFault::None;
    m_sqlState.clear();
    m_serverMessage.clear();
    m_error.clear();

    std::string options;
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& [keyword, value] : setting.options) {
        if (keyword == "options") {
            options = value;
        } else {
            pairs.emplace_back(keyword, value);
        }
    }
    // The limits are ours and come last, so that a setting cannot lift them.
    const std::string settings = " -c statement_timeout=" +
                                 std::to_string(std::chrono::milliseconds(pg_limits::kStatement).count()) +
                                 " -c idle_in_transaction_session_timeout=60000 -c TimeZone=UTC -c DateStyle=ISO"
                                 " -c client_min_messages=warning -c search_path=pg_catalog,tollvue" +
                                 (session.readOnly ? " -c default_transaction_read_only=on" : "");
    options += settings;
    pairs.emplace_back("options", options);
    pairs.emplace_back("fallback_application_name", session.applicationName);
    // Every text of ours is UTF-8, whatever the environment says.
    pairs.emplace_back("client_encoding", "UTF8");
    pairs.emplace_back("connect_timeout", std::to_string(pg_limits::kConnect.count()));
    pairs.emplace_back("keepalives", "1");
    pairs.emplace_back("keepalives_idle", std::to_string(pg_limits::kKeepaliveIdle));
    pairs.emplace_back("keepalives_interval", std::to_string(pg_limits::kKeepaliveInterval));
    pairs.emplace_back("keepalives_count", std::to_string(pg_limits::kKeepaliveCount));
    pairs.emplace_back("tcp_user_timeout", std::to_string(pg_limits::kTcpUserTimeoutMs));
    std::vector<const char*> keywords;
    std::vector<const char*> values;
    for (const auto& [keyword, value] : pairs) {
        keywords.push_back(keyword.c_str());
        values.push_back(value.c_str());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);

    m_conn = PQconnectStartParams(keywords.data(), values.data(), 0);
    if (m_conn == nullptr) return Fail(PgFault::Connect, "out of memory");
    if (PQstatus(m_conn) == CONNECTION_BAD) return Fail(PgFault::Connect, Explained(OneLine(PQerrorMessage(m_conn))));
    const auto deadline = Clock::now() + pg_limits::kConnect;
    PostgresPollingStatusType state = PGRES_POLLING_WRITING;
    while (state != PGRES_POLLING_OK) {
        if (state == PGRES_POLLING_FAILED) return Fail(PgFault::Connect, Explained(OneLine(PQerrorMessage(m_conn))));
        if (!Wait(state == PGRES_POLLING_WRITING, deadline)) {
            if (m_fault == PgFault::Silent) {
                m_error = m_display + ": the server did not answer within " +
                          std::to_string(pg_limits::kConnect.count()) + " s";
            }
            return false;
        }
        state = PQconnectPoll(m_conn);
    }
    if (PQsetnonblocking(m_conn, 1) != 0) return Fail(PgFault::Lost, OneLine(PQerrorMessage(m_conn)));
    return true;
}

bool PgConnection::Send(const std::string& text, int count, const char* const* values, const int* lengths,
                        const int* formats) {
    m_sqlState.clear();
    m_serverMessage.clear();
    m_fault = PgFault::None;
    if (m_conn == nullptr) return Fail(PgFault::Lost, "not connected");
    if (PQsendQueryParams(m_conn, text.c_str(), count, nullptr, values, lengths, formats, 0) != 1) {
        return Fail(PgFault::Lost, OneLine(PQerrorMessage(m_conn)));
    }
    // Each wait gives the server the whole silence limit again, so only a
    // server that says nothing for that long is given up.
    for (;;) {
        const int flushed = PQflush(m_conn);
        if (flushed < 0) return Fail(PgFault::Lost, OneLine(PQerrorMessage(m_conn)));
        if (flushed == 0) return true;
        if (!Wait(true, Clock::now() + pg_limits::kSilence)) return false;
        if (PQconsumeInput(m_conn) != 1) return Fail(PgFault::Lost, OneLine(PQerrorMessage(m_conn)));
    }
}

bool PgConnection::Finish(PgResult* out) {
    if (out != nullptr) *out = PgResult();
    if (m_conn == nullptr) return Fail(PgFault::Lost, "not connected");
    PgResult last;
    PgResult failed;
    for (;;) {
        while (PQisBusy(m_conn) == 1) {
            if (!Wait(false, Clock::now() + pg_limits::kSilence)) return false;
            if (PQconsumeInput(m_conn) != 1) return Fail(PgFault::Lost, OneLine(PQerrorMessage(m_conn)));
        }
        PGresult* result = PQgetResult(m_conn);
        if (result == nullptr) break;
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_FATAL_ERROR && !failed) {
            failed = PgResult(result);
        } else if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
            last = PgResult(result);
        } else {
            PQclear(result);
        }
    }
    if (PQstatus(m_conn) == CONNECTION_BAD) return Fail(PgFault::Lost, OneLine(PQerrorMessage(m_conn)));
    if (failed) {
        const char* state = PQresultErrorField(failed.get(), PG_DIAG_SQLSTATE);
        const char* primary = PQresultErrorField(failed.get(), PG_DIAG_MESSAGE_PRIMARY);
        m_sqlState = state != nullptr ? state : "";
        m_serverMessage = OneLine(primary != nullptr ? primary : PQresultErrorMessage(failed.get()));
        // A connection the server ended (administrator's command, shutdown).
        if (m_sqlState.rfind("57P", 0) == 0 || m_sqlState.rfind("08", 0) == 0) {
            return Fail(PgFault::Lost, m_serverMessage);
        }
        return Fail(PgFault::Statement, m_serverMessage);
    }
    if (!last) return Fail(PgFault::Lost, "no result");
    if (out != nullptr) *out = std::move(last);
    return true;
}

bool PgConnection::Refuse(const std::string& state, const std::string& message) {
    m_fault = PgFault::Statement;
    m_sqlState = state;
    m_serverMessage = message;
    m_error = m_display + ": " + message;
    return false;
}

bool PgConnection::Exec(const char* text, PgResult* result) {
    return Send(text, 0, nullptr, nullptr, nullptr) && Finish(result);
}

bool PgConnection::Exec(const SqlStatement& statement, PgResult* result) {
    return Start(statement) && Finish(result);
}

bool PgConnection::Start(const SqlStatement& statement) {
    PgStatement pg;
    std::string error;
    if (!ToPgStatement(statement, pg, error)) return Refuse("42601", error);
    const std::size_t count = pg.params.size();
    std::vector<std::string> texts(count);
    std::vector<const char*> values(count, nullptr);
    std::vector<int> lengths(count, 0);
    std::vector<int> formats(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        const SqlValue& value = *pg.params[i];
        if (const std::int64_t* number = value.Integer()) {
            texts[i] = std::to_string(*number);
            values[i] = texts[i].c_str();
        } else if (const std::string* text = value.Text()) {
            // A text parameter ends at its first NUL byte: the server would
            // be given another value than ours.
            if (text->find('\0') != std::string::npos) {
                return Refuse("22021", "a text holds a NUL byte, which the server cannot keep");
            }
            values[i] = text->c_str();
        } else if (const std::string* blob = value.BlobBytes()) {
            values[i] = blob->data();
            lengths[i] = static_cast<int>(blob->size());
            formats[i] = 1;
        }
    }
    return Send(pg.text, static_cast<int>(count), values.data(), lengths.data(), formats.data());
}
