// Tells when another program changed the ledger file or the route and
// toll-gate database: the system's file change notice (the file, its
// write-ahead log and their folder), checked against SQLite's
// data_version, so nothing runs while nothing changes.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <cstdint>

struct sqlite3;

class LedgerWatch : public QObject {
    Q_OBJECT
public:
    // db: the window's own connection to ledger (null: no ledger file to
    // watch, only the database).
    LedgerWatch(sqlite3* db, const QString& ledger, const QString& database, QObject* parent = nullptr);
    // After a change of this program's own, which data_version does not count.
    void Settle();

signals:
    void LedgerChanged();
    void DatabaseChanged();

private:
    void Noticed(const QString& path);
    void Look();
    void WatchAgain();
    std::int64_t DataVersion() const;

    sqlite3* m_db;
    QString m_ledger;
    QString m_database;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;  // notices come in bursts while a program writes
    std::int64_t m_version = -1;
    qint64 m_databaseStamp = -1;
};
