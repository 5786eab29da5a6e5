// What the subcommands share: the language, the options that pick the ledger
// and the records, and opening the ledger.
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>

#include <memory>
#include <optional>

#include "ledger_ui/ledger_exports.h"
#include "ledger_ui/ledger_filter.h"
#include "ledger_ui/ledger_source.h"
#include "ledger_ui/record_names.h"

class LedgerFile;

// Japanese when the locale's language is Japanese, English otherwise.
bool UserIsJapanese();
QString ByLanguage(const char* japanese, const char* english);
// Qt's own texts (Usage:, Options:) in the user's language.
void LoadToolkitTranslations();

struct RecordOptions {
    QCommandLineOption from;
    QCommandLineOption to;
    QCommandLineOption vehicle;
    QCommandLineOption road;
    QCommandLineOption use;
    QCommandLineOption hidden;
    QCommandLineOption record;
    QCommandLineOption ledger;
    QCommandLineOption source;
    QCommandLineOption help;
    QCommandLineOption version;
    RecordOptions();
    void AddTo(QCommandLineParser& parser) const;
};

// The ledger the options name, the records they select, or an exit code
// after a message.
struct SelectedRecords {
    LedgerSource source;
    std::unique_ptr<NameBook> names;
    LedgerFilter filter;
    RecordSelection selection;
    ReportHeading heading;
    int exitCode = 0;
    QString problem;  // what was printed when exitCode is set
    RecordStream Stream(const RecordSort& sort = {}) const { return {source.queries.get(), selection, sort, names.get()}; }
};

// Parses the command line; an exit code when the program should end here
// (--help, --version, a wrong line). command is the subcommand's name, for
// the help's first line. --record DATE TIME takes the time as its first
// positional argument, which positionals then does not count.
std::optional<int> ParseOrExit(QCommandLineParser& parser, const QStringList& arguments, const RecordOptions& options,
                               const QString& command, const QString& description, int positionals);
// quiet: no message on standard error (the window shows it in a box).
SelectedRecords SelectRecords(const QCommandLineParser& parser, const RecordOptions& options, bool quiet = false);
// The selection of the options alone (a road is searched in names).
bool SelectionFromOptions(const QCommandLineParser& parser, const RecordOptions& options, const NameBook& names,
                          LedgerFilter& filter, RecordSelection& selection);
// The positional arguments after --record's time.
QStringList OtherPositionals(const QCommandLineParser& parser, const RecordOptions& options);
// Says on standard error that an older ledger was brought up to date.
void TellUpgrade(const LedgerSource& source);

// The ledger to read without --ledger: tollvue.conf's, or the default.
QString LedgerPathFromSettings();

void PrintError(const QString& text);

// Parses the command line of a command with its own options and --help:
// an exit code when the command should end here (the help printed, or a
// wrong line after its message).
std::optional<int> ParseWithHelp(QCommandLineParser& parser, const QStringList& arguments);

// The command line of a command that writes the ledger (import, sync):
// its description, --help and --ledger FILE.
struct LedgerWriteLine {
    explicit LedgerWriteLine(const char* description);
    QCommandLineParser parser;
    QCommandLineOption ledger;
    // An exit code when the command should end here: --help, or a wrong
    // line after its message.
    std::optional<int> Parse(const QStringList& arguments);
    // --ledger's file, otherwise the path from the settings.
    QString LedgerPath(const QString& settingsPath) const;
};

// Opens the ledger a command writes; false after saying why.
bool OpenWrittenLedger(LedgerFile& ledger, const QString& path);
