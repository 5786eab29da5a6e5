#include "ledger_ui/ledger_source.h"

#include <sqlite3.h>

#include "ledger/ledger_file.h"
#include "ledger/ledger_schema.h"
#include "ledger/pg_setting.h"
#include "ledger/sqlite_queries.h"
#include "ledger_ui/ledger_service.h"

LedgerSource::LedgerSource() = default;
LedgerSource::~LedgerSource() {
    // The queries use the file.
    queries.reset();
    file.reset();
}
LedgerSource::LedgerSource(LedgerSource&&) noexcept = default;
LedgerSource& LedgerSource::operator=(LedgerSource&&) noexcept = default;

namespace {

// The layout a file holds before it is opened to be used; 0 when unknown.
// Read-only: nothing of the file changes.
int StoredVersion(const std::string& path) {
    sqlite3* db = nullptr;
    int version = 0;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            version = sqlite3_column_int(statement, 0);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close_v2(db);
    return version;
}

}  // namespace

LedgerSource OpenLedgerFileSource(const std::string& path) {
    LedgerSource source;
    source.where = path;
    const int before = StoredVersion(path);
    source.file = std::make_unique<LedgerFile>();
    if (!source.file->Open(path, LedgerFile::Mode::Existing)) {
        source.failure = source.file->Failure();
        source.file.reset();
        return source;
    }
    source.upgraded = before > 0 && before < ledger_schema::kVersion;
    source.merged = source.file->Merged();
    source.movedUnreadable = source.file->MovedUnreadable();
    source.queries = std::make_unique<SqliteQueries>(*source.file);
    return source;
}

LedgerSource OpenLedgerServiceSource(const std::string& service) {
    LedgerSource source;
    // A connection string may hold a password: only a service's name is shown.
    // Shown rebuilt from what libpq parsed: never the text as given, which
    // may hold a password.
    const std::string shown = PgSettingDisplay(service);
    source.where = shown.empty() ? std::string("PostgreSQL") : shown;
    source.queries = OpenServiceQueries(service, source.failure);
    source.failure.file = source.where;
    if (!source.queries && source.failure.problem == LedgerProblem::None) {
        source.failure.problem = LedgerProblem::CannotOpen;
        source.failure.detail = "no-server-support";
    }
    return source;
}

namespace {

const char* Cause(LedgerProblem problem, bool ja) {
    switch (problem) {
    case LedgerProblem::Missing:
        return ja ? "台帳がありません" : "there is no ledger";
    case LedgerProblem::CannotOpen:
        return ja ? "開けません" : "it cannot be opened";
    case LedgerProblem::ReadOnly:
        return ja ? "書き込みが禁止されています" : "it is read-only";
    case LedgerProblem::DiskFull:
        return ja ? "ディスクがいっぱいです" : "the disk is full";
    case LedgerProblem::Locked:
        return ja ? "ほかのプログラムが使用中です" : "another program holds it";
    case LedgerProblem::Corrupt:
        return ja ? "壊れています" : "it is corrupt";
    case LedgerProblem::NotLedger:
        return ja ? "Tollvue の台帳ではありません" : "it is not a Tollvue ledger";
    case LedgerProblem::NewerVersion:
        return ja ? "新しい版の Tollvue の台帳です。Tollvue を更新してください"
                  : "it was written by a newer Tollvue; please update Tollvue";
    case LedgerProblem::None:
    case LedgerProblem::WriteFailed:
        break;
    }
    return ja ? "書き込めません" : "writing failed";
}

}  // namespace

std::string LedgerFailureMessage(const LedgerFailure& failure, bool japanese) {
    if (failure.detail == "no-server-support") {
        return failure.file + (japanese ? ": この版の Tollvue は共有サーバーの台帳を読めません"
                                        : ": this build of Tollvue cannot read the fleet server's ledger");
    }
    std::string text = failure.file + ": " + Cause(failure.problem, japanese);
    if (!failure.detail.empty() && failure.problem != LedgerProblem::Missing) text += " (" + failure.detail + ")";
    return text;
}

std::string MergedMessage(const LedgerSource& source, bool japanese) {
    std::string text;
    if (source.upgraded) {
        text += japanese ? "古い形式の台帳を新しい形式にしました。二重に記録されていた記録 " + std::to_string(source.merged) +
                               " 件をそれぞれ一つにまとめました。"
                         : "The ledger was brought up to date; " + std::to_string(source.merged) +
                               " records held twice were merged.";
    }
    if (source.movedUnreadable > 0) {
        if (!text.empty()) text += japanese ? "" : " ";
        text += japanese ? "読めない記録 " + std::to_string(source.movedUnreadable) + " 件は合計に含めず別に保存しました。"
                         : std::to_string(source.movedUnreadable) +
                               " unreadable records were kept apart, out of every total.";
    }
    return text;
}
