#include "ledger_ui/ledger_watch.h"

#include <QFileInfo>

#include <sqlite3.h>

namespace {

// When the database file was last written, and its size, as one number.
qint64 Stamp(const QString& path) {
    const QFileInfo info(path);
    return info.exists() ? info.lastModified().toMSecsSinceEpoch() * 31 + info.size() : -1;
}

}  // namespace

LedgerWatch::LedgerWatch(sqlite3* db, const QString& ledger, const QString& database, QObject* parent)
    : QObject(parent), m_db(db), m_ledger(ledger), m_database(database) {
    m_settle.setSingleShot(true);
    m_settle.setInterval(150);
    connect(&m_settle, &QTimer::timeout, this, &LedgerWatch::Look);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &LedgerWatch::Noticed);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &LedgerWatch::Noticed);
    m_version = DataVersion();
    m_databaseStamp = Stamp(m_database);
    WatchAgain();
}

void LedgerWatch::WatchAgain() {
    QStringList paths;
    if (m_db != nullptr) paths << m_ledger << m_ledger + QStringLiteral("-wal") << QFileInfo(m_ledger).absolutePath();
    paths << m_database << QFileInfo(m_database).absolutePath();
    QStringList missing;
    for (const QString& path : paths) {
        if (QFileInfo::exists(path) && !m_watcher.files().contains(path) && !m_watcher.directories().contains(path)) {
            missing << path;
        }
    }
    if (!missing.isEmpty()) m_watcher.addPaths(missing);
}

void LedgerWatch::Noticed(const QString&) {
    if (!m_settle.isActive()) m_settle.start();
}

std::int64_t LedgerWatch::DataVersion() const {
    if (m_db == nullptr) return -1;
    sqlite3_stmt* statement = nullptr;
    std::int64_t version = -1;
    if (sqlite3_prepare_v2(m_db, "PRAGMA data_version", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        version = sqlite3_column_int64(statement, 0);
    }
    sqlite3_finalize(statement);
    return version;
}

void LedgerWatch::Settle() { m_version = DataVersion(); }

void LedgerWatch::Look() {
    // A file replaced whole (the database's save, a new -wal) is watched anew.
    WatchAgain();
    const std::int64_t version = DataVersion();
    if (version != m_version) {
        m_version = version;
        emit LedgerChanged();
    }
    const qint64 stamp = Stamp(m_database);
    if (stamp != m_databaseStamp) {
        m_databaseStamp = stamp;
        emit DatabaseChanged();
    }
}
