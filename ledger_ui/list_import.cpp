#include "ledger_ui/list_import.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ledger/ledger_file.h"

namespace {

// A saved list is small; anything far larger is not one.
constexpr long long kLargestList = 64LL * 1024 * 1024;

// Only a regular file is read: a FIFO or a device would be waited on.
bool ReadList(const std::string& path, std::string& bytes, std::string& cause, bool ja) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        cause = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        cause = ja ? "通常のファイルではありません" : "not a regular file";
        return false;
    }
    if (status.st_size > kLargestList) {
        cause = ja ? "保存した一覧にしては大きすぎます" : "too large for a saved list";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        cause = std::strerror(errno);
        return false;
    }
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.append(buffer, got);
        if (static_cast<long long>(bytes.size()) > kLargestList) break;
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) cause = ja ? "読み込みに失敗しました" : "reading failed";
    return !failed;
}

std::string FileName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

ListImport ImportSavedList(LedgerFile& ledger, const std::string& path, const std::string& vehicle,
                           std::chrono::sys_seconds readAt, bool japanese) {
    ListImport result;
    std::string bytes;
    if (!ReadList(path, bytes, result.cause, japanese)) {
        result.outcome = ListImport::Outcome::Unreadable;
        return result;
    }
    const SavedList list = ParseSavedList(bytes, "import:" + FileName(path), readAt, vehicle);
    if (!list.headerMatches) {
        result.outcome = ListImport::Outcome::NotAList;
        return result;
    }
    result.rejected = list.rejected;
    std::vector<bool> added;
    if (!ledger.Add(list.records, &added)) {
        result.outcome = ListImport::Outcome::LedgerFailed;
        return result;
    }
    for (const bool isNew : added) result.added += isNew ? 1 : 0;
    result.held = static_cast<int>(added.size()) - result.added;
    return result;
}

const char* LineFaultText(LineFault fault, bool japanese) {
    switch (fault) {
    case LineFault::Fields:
        return japanese ? "項目が 11 個ではありません" : "it does not have eleven fields";
    case LineFault::Date:
        return japanese ? "日付がありえません (暦にない日か、カードが持てない年)"
                        : "no such date (not on the calendar, or a year the card cannot hold)";
    case LineFault::Time:
        return japanese ? "時刻がありえません (00時00分00秒から23時59分59秒まで)"
                        : "no such time (00:00:00 to 23:59:59)";
    case LineFault::Code:
        return japanese ? "路線・料金所の番号が 3 桁の数字ではありません" : "a road or gate number is not three digits";
    case LineFault::Fee:
        return japanese ? "料金が 0 から 65535 円の範囲にありません" : "the fee is not 0 to 65,535 yen";
    case LineFault::Name:
        return japanese ? "名前に制御文字があります" : "a name holds a control character";
    }
    return "";
}
