// One open ledger file on one thread: creating it, checking its version,
// adding records. Nothing here overwrites or repairs a file it did not make.
#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <memory>
#include <vector>

#include "ledger/ledger_sink.h"

class QSqlError;

class LedgerFile {
public:
    // connection names this thread's connection; it must be unique in the process.
    explicit LedgerFile(QString connection);
    ~LedgerFile();
    LedgerFile(const LedgerFile&) = delete;
    LedgerFile& operator=(const LedgerFile&) = delete;

    // Opens the file, making it (folder 0700, file 0600) and its tables
    // when there is none. False with Failure() set otherwise.
    bool Open(const QString& path);
    bool IsOpen() const { return m_open; }
    void Close();

    // Adds every record the file does not hold yet, in one transaction;
    // added[i] says whether records[i] was new. On failure nothing is added.
    bool Add(const std::vector<LedgerRecord>& records, const QString& vehicle, std::vector<bool>* added = nullptr);

    const LedgerFailure& Failure() const { return m_failure; }
    QSqlDatabase Database() const;
    const QString& Path() const { return m_path; }

private:
    bool Fail(LedgerProblem problem, const QString& detail);
    bool Fail(const QSqlError& error);
    bool Exec(const char* statement);
    bool Rollback();
    bool Prepare();

    QString m_connection;
    QString m_path;
    bool m_open = false;
    std::unique_ptr<QSqlQuery> m_insert;
    LedgerFailure m_failure;
};

// The problem an SQLite error stands for.
LedgerProblem ProblemOf(const QSqlError& error);
