/*
 * Keeps one SQLite ledger file open on a named Qt connection and adds records to it. Open makes or
 * checks the file, confirms that it is a ledger of a known version, brings its tables up to date
 * and prepares the insert that Add then reuses. Only when all of that has worked is m_open set,
 * and Add refuses to run without it. Failures pass through Fail, which stores path, problem and
 * detail in m_failure and returns false, so a caller can return its result directly.
 */
#include "ledger/ledger_file.h"

#include <QByteArray>
#include <QFileInfo>
#include <QSqlError>
#include <QVariant>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ledger/ledger_schema.h"

namespace {

// Never a null string: that would be bound as NULL.
QString Utf8(const std::string& text) { return text.empty() ? QString("") : QString::fromStdString(text); }

// Makes every missing folder of path, readable by its owner only: the
// ledger is a travel history.
bool MakeFolders(const QString& folder, int& error) {
    const QByteArray path = QFile::encodeName(folder);
    // The search starts at 1 to step over the root slash. For /a/b the passes make /a and then,
    // with no slash left, the whole path.
    for (qsizetype slash = path.indexOf('/', 1); ; slash = path.indexOf('/', slash + 1)) {
        const QByteArray part = slash < 0 ? path : path.left(slash);
        if (mkdir(part.constData(), 0700) != 0 && errno != EEXIST) {
            error = errno;
            return false;
        }
        if (slash < 0) return true;
    }
}

QString ErrnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

}  // namespace

LedgerProblem ProblemOf(const QSqlError& error) {
    bool ok = false;
    // The low byte of an SQLite result is its primary code, and the higher bits only refine it:
    // 261, a busy variant, is 256 + 5 and counts as 5. An error without a numeric code falls to
    // WriteFailed.
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
    if (!ok) return LedgerProblem::WriteFailed;
    switch (code) {
    case 5:  // SQLITE_BUSY
    case 6:  // SQLITE_LOCKED
        return LedgerProblem::Locked;
    case 8:  // SQLITE_READONLY
        return LedgerProblem::ReadOnly;
    case 11:  // SQLITE_CORRUPT
        return LedgerProblem::Corrupt;
    case 13:  // SQLITE_FULL
        return LedgerProblem::DiskFull;
    case 14:  // SQLITE_CANTOPEN
        return LedgerProblem::CannotOpen;
    case 26:  // SQLITE_NOTADB
        return LedgerProblem::NotLedger;
    default:
        return LedgerProblem::WriteFailed;
    }
}

LedgerFile::LedgerFile(QString connection) : m_connection(std::move(connection)) {}

LedgerFile::~LedgerFile() {
    // Close drops the prepared insert first, so no query still uses the connection when its name
    // is removed.
    Close();
    QSqlDatabase::removeDatabase(m_connection);
}

// The false keeps Qt from opening a closed connection merely because its handle was asked for.
QSqlDatabase LedgerFile::Database() const { return QSqlDatabase::database(m_connection, false); }

void LedgerFile::Close() {
    m_insert.reset();
    // Before the first Open the name is not registered yet, and Open itself begins with Close.
    if (QSqlDatabase::contains(m_connection)) Database().close();
    m_open = false;
}

bool LedgerFile::Fail(LedgerProblem problem, const QString& detail) {
    m_failure = {m_path.toStdString(), problem, detail.toStdString()};
    return false;
}

bool LedgerFile::Fail(const QSqlError& error) {
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return Fail(ProblemOf(error), text);
}

bool LedgerFile::Exec(const char* statement) {
    QSqlQuery query(Database());
    if (query.exec(QString::fromUtf8(statement))) return true;
    return Fail(query.lastError());
}

// Ends a failed transaction; the first failure is the one told.
bool LedgerFile::Rollback() {
    const LedgerFailure failure = m_failure;
    QSqlQuery(Database()).exec("ROLLBACK");
    m_failure = failure;
    return false;
}

// The order matters: nothing is changed inside an existing file until its version and tables have
// shown it to be a ledger. A failure on the way leaves m_open false and the reason in m_failure,
// where a later Add finds it.
bool LedgerFile::Open(const QString& path) {
    Close();
    m_path = path;
    m_failure = {};
    const QFileInfo info(path);
    if (int error = 0; !MakeFolders(info.absolutePath(), error)) return Fail(LedgerProblem::CannotOpen, ErrnoText(error));

    // A FIFO or a device would be waited on or written over: only a regular
    // file is a ledger. A new one is made here, so that it is 0600 from the start.
    struct stat status {};
    const QByteArray name = QFile::encodeName(path);
    if (stat(name.constData(), &status) == 0) {
        if (!S_ISREG(status.st_mode)) return Fail(LedgerProblem::CannotOpen, "not a regular file");
    } else if (errno == ENOENT) {
        // With O_EXCL, a file that another program makes after the stat above gives EEXIST; that
        // is accepted, and the checks below judge the file like one that was there before.
        const int fd = open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) {
            return Fail(errno == EROFS ? LedgerProblem::ReadOnly : LedgerProblem::CannotOpen, ErrnoText(errno));
        }
        if (fd >= 0) close(fd);
    } else {
        return Fail(LedgerProblem::CannotOpen, ErrnoText(errno));
    }

    // A second Open reuses the registered connection; adding the same name again would replace it.
    QSqlDatabase db = QSqlDatabase::contains(m_connection) ? QSqlDatabase::database(m_connection, false)
                                                           : QSqlDatabase::addDatabase("QSQLITE", m_connection);
    db.setDatabaseName(path);
    // Another program writing the same file is waited for, on this thread only.
    db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=2000");
    if (!db.open()) return Fail(db.lastError());

    QSqlQuery version(db);
    // SQLite puts off reading a file until a statement needs it, so a file that is no database can
    // pass open() and fail here.
    if (!version.exec("PRAGMA user_version") || !version.next()) return Fail(version.lastError());
    const int fileVersion = version.value(0).toInt();
    version.finish();
    if (fileVersion > ledger_schema::kVersion) {
        return Fail(LedgerProblem::NewerVersion, QString("schema version %1").arg(fileVersion));
    }
    QSqlQuery tables(db);
    if (!tables.exec("SELECT count(*), count(CASE WHEN name = 'records' AND type = 'table' THEN 1 END) FROM sqlite_master") ||
        !tables.next()) {
        return Fail(tables.lastError());
    }
    const int objects = tables.value(0).toInt();
    const bool hasRecords = tables.value(1).toInt() == 1;
    tables.finish();
    // A new, empty file has version 0 and no objects, and goes on to get its tables. Version 0
    // with objects, or a version without a records table, marks another program's database, which
    // must not be altered.
    if (fileVersion == 0 && objects != 0) return Fail(LedgerProblem::NotLedger, "no ledger tables");
    if (fileVersion != 0 && !hasRecords) return Fail(LedgerProblem::NotLedger, "no records table");

    // WAL: readers (the ledger window) never wait for the writer.
    QSqlQuery journal(db);
    if (!journal.exec("PRAGMA journal_mode=WAL") || !journal.next()) return Fail(journal.lastError());
    if (journal.value(0).toString().compare("wal", Qt::CaseInsensitive) != 0) {
        return Fail(LedgerProblem::ReadOnly, "cannot use a write-ahead log");
    }
    journal.finish();
    // A committed record survives a power cut, not only a crash.
    if (!Exec("PRAGMA synchronous=FULL")) return false;

    if (fileVersion < ledger_schema::kVersion) {
        if (!Exec("BEGIN IMMEDIATE")) return false;
        const auto& steps = ledger_schema::Steps();
        // steps[n] leads from version n to n + 1: a new file at 0 runs steps[0] and ends at
        // version 1.
        for (int step = fileVersion; step < ledger_schema::kVersion; ++step) {
            for (const char* statement : steps[static_cast<std::size_t>(step)]) {
                if (!Exec(statement)) return Rollback();
            }
        }
        QSqlQuery set(db);
        if (!set.exec(QString("PRAGMA user_version = %1").arg(ledger_schema::kVersion))) {
            Fail(set.lastError());
            return Rollback();
        }
        if (!Exec("COMMIT")) return Rollback();
    }
    if (!Prepare()) return false;
    m_open = true;
    return true;
}

bool LedgerFile::Prepare() {
    // Made after the tables exist, because SQLite checks the column names when it prepares a
    // statement.
    m_insert = std::make_unique<QSqlQuery>(Database());
    if (!m_insert->prepare(QString::fromUtf8(ledger_schema::kInsertRecord))) return Fail(m_insert->lastError());
    return true;
}

bool LedgerFile::Add(const std::vector<LedgerRecord>& records, const QString& vehicle, std::vector<bool>* added) {
    // Repeats the reason a failed Open left behind, or CannotOpen when there is none, as before
    // the first Open.
    if (!m_open) return Fail(m_failure.problem == LedgerProblem::None ? LedgerProblem::CannotOpen : m_failure.problem,
                             QString::fromStdString(m_failure.detail));
    if (added != nullptr) added->assign(records.size(), false);
    // IMMEDIATE takes the write lock at the start, so waiting for another writer happens here and
    // not halfway through the records.
    if (!Exec("BEGIN IMMEDIATE")) return false;
    QSqlQuery& insert = *m_insert;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const LedgerRecord& r = records[i];
        // A null QString would be bound as NULL, which the vehicle column refuses. The positions 0
        // to 14 follow the column list of kInsertRecord.
        insert.bindValue(0, vehicle.isNull() ? QString("") : vehicle);
        insert.bindValue(1, Utf8(r.date));
        insert.bindValue(2, Utf8(r.time));
        insert.bindValue(3, Utf8(r.entryRoute));
        insert.bindValue(4, Utf8(r.entryGate));
        insert.bindValue(5, Utf8(r.exitRoute));
        insert.bindValue(6, Utf8(r.exitGate));
        insert.bindValue(7, r.fee);
        insert.bindValue(8, Utf8(r.entryRouteName));
        insert.bindValue(9, Utf8(r.entryGateName));
        insert.bindValue(10, Utf8(r.exitRouteName));
        insert.bindValue(11, Utf8(r.exitGateName));
        // A record without a frame is stored as NULL, not as an empty blob; frame is a column that
        // allows it.
        insert.bindValue(12, r.frame.empty() ? QVariant(QMetaType(QMetaType::QByteArray))
                                             : QVariant(QByteArray(reinterpret_cast<const char*>(r.frame.data()),
                                                                   static_cast<qsizetype>(r.frame.size()))));
        insert.bindValue(13, Utf8(r.readAt));
        insert.bindValue(14, Utf8(r.device));
        if (!insert.exec()) {
            Fail(insert.lastError());
            // The error is taken first, then the statement is reset so that it is no longer active
            // when the rollback runs.
            insert.finish();
            if (added != nullptr) added->assign(records.size(), false);
            return Rollback();
        }
        // A record already held changes 0 rows. If the same trip comes twice in one call, the
        // first is true and the second false.
        if (added != nullptr) (*added)[i] = insert.numRowsAffected() == 1;
    }
    insert.finish();
    if (!Exec("COMMIT")) {
        // The flags set in the loop described rows that are now rolled back, so they are cleared
        // again.
        if (added != nullptr) added->assign(records.size(), false);
        return Rollback();
    }
    return true;
}
