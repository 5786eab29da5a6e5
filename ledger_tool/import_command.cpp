// tollvue-ledger import FILE...: the window's saved lists into the ledger,
// one transaction per file.
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "ledger/ledger_file.h"
#include "ledger/ledger_settings.h"
#include "ledger/saved_list.h"
#include "ledger_tool/ledger_commands.h"
#include "ledger_tool/ledger_problem_text.h"
#include "ledger_tool/tool_common.h"

namespace {

// A saved list is small; anything far larger is not one.
constexpr qint64 kLargestList = 64LL * 1024 * 1024;

// Only a regular file is read: a FIFO or a device would be waited on.
bool ReadList(const QString& path, QByteArray& bytes, QString& cause) {
    // stat() follows symbolic links, so a link to a regular file is accepted.
    struct stat status {};
    if (stat(QFile::encodeName(path).constData(), &status) != 0) {
        cause = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        cause = "not a regular file";
        return false;
    }
    // Checked before readAll(), which takes the whole file into memory; a file of exactly 67108864
    // bytes still passes.
    if (status.st_size > kLargestList) {
        cause = "too large for a saved list";
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        cause = file.errorString();
        return false;
    }
    bytes = file.readAll();
    return true;
}

QString LineList(const std::vector<int>& lines) {
    QStringList numbers;
    for (const int line : lines) numbers << QString::number(line);
    return numbers.join(", ");
}

}  // namespace

// Opens the ledger once, then reads, parses and adds one file at a time. A file that cannot be
// read or has the wrong header is passed over, while a failure of the ledger ends the run; files
// added before it stay added.
int RunImportCommand(const QStringList& arguments) {
    LedgerWriteLine line(
        "Adds the records of saved lists (the window's CSV files: code page 932, CR LF or LF) to the ledger.\n"
        "Records the ledger holds already are left as they are; a file whose header is not that of a saved\n"
        "list is refused whole. Exit codes: 0 done, 1 lines rejected or files refused, 2 wrong command line,\n"
        "3 the ledger cannot be opened or written.");
    line.parser.addPositionalArgument("FILE", "Saved lists to add.", "FILE...");
    if (const std::optional<int> code = line.Parse(arguments)) return *code;
    const QStringList files = line.parser.positionalArguments();
    if (files.isEmpty()) {
        std::fprintf(stderr, "%s: name at least one saved list\n", qPrintable(arguments.value(0)));
        return ledger_exit::kUsage;
    }

    const LedgerSettings settings = ReadLedgerSettings();
    LedgerFile ledger("import");
    if (!OpenWrittenLedger(ledger, line.LedgerPath(settings.path))) return ledger_exit::kLedger;

    // Only ever raised to kPartly in the loop: a good file after a bad one does not set it back.
    int code = ledger_exit::kDone;
    // Taken once, so all files of one run carry the same readAt. From a UTC time, Qt::ISODate
    // gives a text ending in Z, the form LedgerRecord asks for.
    const std::string readAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
    for (const QString& file : files) {
        QByteArray bytes;
        QString cause;
        if (!ReadList(file, bytes, cause)) {
            std::fprintf(stderr, "%s: cannot be read: %s\n", qPrintable(file), qPrintable(cause));
            code = ledger_exit::kPartly;
            continue;
        }
        // The folder is dropped: lists/oct.csv gives import:oct.csv.
        const std::string device = "import:" + QFileInfo(file).fileName().toStdString();
        // The length is passed along, so a zero byte does not end the text early. The view points
        // into bytes, which lives to the end of this turn of the loop.
        const SavedList list = ParseSavedList(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                                              device, readAt);
        if (!list.headerMatches) {
            std::fprintf(stderr, "%s: refused: its first line is not the header of a saved list\n", qPrintable(file));
            code = ledger_exit::kPartly;
            continue;
        }
        std::vector<bool> added;
        // A failure here concerns the ledger and not the list, so the remaining files are not
        // tried.
        if (!ledger.Add(list.records, settings.vehicle, &added)) {
            std::fprintf(stderr, "%s: nothing added: %s\n", qPrintable(file), qPrintable(LedgerFailureText(ledger.Failure())));
            return ledger_exit::kLedger;
        }
        int newRecords = 0;
        for (const bool isNew : added) newRecords += isNew ? 1 : 0;
        const auto held = static_cast<int>(added.size()) - newRecords;
        std::printf("%s: %d added, %d already there, %d rejected", qPrintable(file), newRecords, held,
                    static_cast<int>(list.rejectedLines.size()));
        if (!list.rejectedLines.empty()) {
            std::printf(" (lines %s)", qPrintable(LineList(list.rejectedLines)));
            code = ledger_exit::kPartly;
        }
        std::printf("\n");
    }
    return code;
}
