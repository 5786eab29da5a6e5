// One ledger file on one connection: made when missing, known by its mark
// before anything of it is changed, brought to this version's tables, and
// added to. Nothing here overwrites or repairs a file it did not make.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "ledger/ledger_problem.h"
#include "ledger/ledger_record.h"
#include "ledger/sqlite_handles.h"

class LedgerFile {
public:
    enum class Mode {
        Keep,      // made when missing (folder 0700, file 0600)
        Existing,  // only a file that is there; still brought to this version
    };

    LedgerFile();
    ~LedgerFile();
    LedgerFile(const LedgerFile&) = delete;
    LedgerFile& operator=(const LedgerFile&) = delete;

    // False with Failure() set when the file cannot be used.
    bool Open(const std::string& path, Mode mode = Mode::Keep);
    bool IsOpen() const { return m_db != nullptr; }
    void Close();

    // Records that the last Open found twice in an older file (kept once,
    // the first read) or could not read (kept as unreadable).
    int Merged() const { return m_merged; }
    int MovedUnreadable() const { return m_movedUnreadable; }

    // Adds every record the file does not hold yet, in one transaction;
    // added[i] says whether records[i] was new. On failure nothing is added.
    bool Add(std::span<const LedgerRecord> records, std::vector<bool>* added = nullptr);
    // Keeps each frame once.
    bool AddUnreadable(std::span<const UnreadableRecord> records);
    int UnreadableCount();

    const LedgerFailure& Failure() const { return m_failure; }
    const std::string& Path() const { return m_path; }
    sqlite3* Handle() const { return m_db.get(); }

    // Runs what returns no rows; false with Failure() set.
    bool Exec(const char* statement);
    bool Fail(LedgerProblem problem, const std::string& detail);
    bool FailWithDatabase(int resultCode);
    // Ends a failed transaction; the first failure is the one told.
    bool Rollback();

private:
    bool CheckMark(int& version);
    bool Upgrade(int fromVersion);

    SqliteDb m_db;
    std::string m_path;
    SqliteStatement m_insert;
    SqliteStatement m_insertUnreadable;
    LedgerFailure m_failure;
    int m_merged = 0;
    int m_movedUnreadable = 0;
};

// The statement that adds one record to table under the window's duplicate
// rule: a record of a barrier gate is one already held when a record of the
// same date, time and entry is. A trip the driver deleted is never added
// again. withId also binds :id and :synced.
std::string InsertRecordText(const char* table, bool withId);
