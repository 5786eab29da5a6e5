#include "ledger_tool/tool_common.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

#include "ledger/ledger_file.h"
#include "ledger/ledger_settings.h"
#include "ledger/pg_setting.h"
#include "ledger_tool/ledger_commands.h"
#include "ledger_ui/ledger_exports.h"

bool UserIsJapanese() { return QLocale::system().language() == QLocale::Japanese; }

QString ByLanguage(const char* japanese, const char* english) {
    return QString::fromUtf8(UserIsJapanese() ? japanese : english);
}

void LoadToolkitTranslations() {
    if (!UserIsJapanese()) return;
    // The application object owns the translator, so it must exist before this call and it keeps
    // the translator alive while Qt uses it. If no file loads, nothing is installed and Qt's texts
    // stay in English.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
    }
}

void PrintError(const QString& text) {
    std::fprintf(stderr, "tollvue-ledger: %s\n", text.toUtf8().constData());
}

QString LedgerPathFromSettings() { return QFile::decodeName(ReadLedgerSettings().path.c_str()); }

// The option is built in the initializer list because the body hands it to the parser, which keeps
// its own copy.
LedgerWriteLine::LedgerWriteLine(const char* description)
    : ledger("ledger", "The ledger (default: [ledger] path in tollvue.conf).", "file") {
    parser.setApplicationDescription(description);
    parser.addHelpOption();
    parser.addOption(ledger);
}

std::optional<int> ParseWithHelp(QCommandLineParser& parser, const QStringList& arguments) {
    if (!parser.parse(arguments)) {
        PrintError(parser.errorText());
        return ledger_exit::kUsage;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(parser.helpText().toUtf8().constData(), stdout);
        return ledger_exit::kDone;
    }
    return std::nullopt;
}

// Uses parse() and not process(), which would end the program itself; here the caller gets the
// exit code and decides. A wrong line is reported even when --help is on it.
std::optional<int> LedgerWriteLine::Parse(const QStringList& arguments) {
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(arguments.value(0)), qPrintable(parser.errorText()));
        return ledger_exit::kUsage;
    }
    if (parser.isSet("help")) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return ledger_exit::kDone;
    }
    return std::nullopt;
}

QString LedgerWriteLine::LedgerPath(const QString& settingsPath) const {
    return parser.isSet(ledger) ? parser.value(ledger) : settingsPath;
}

bool OpenWrittenLedger(LedgerFile& ledger, const QString& path) {
    if (ledger.Open(QFile::encodeName(path).toStdString())) return true;
    PrintError(QString::fromStdString(LedgerFailureMessage(ledger.Failure(), UserIsJapanese())));
    return false;
}

void TellUpgrade(const LedgerSource& source) {
    const std::string text = MergedMessage(source, UserIsJapanese());
    if (!text.empty()) PrintError(QString::fromStdString(text));
}

RecordOptions::RecordOptions()
    : from(QStringLiteral("from"), ByLanguage("この日 (YYYY-MM か YYYY-MM-DD) 以降の記録", "records from DATE (YYYY-MM or YYYY-MM-DD)"),
           QStringLiteral("DATE")),
      to(QStringLiteral("to"), ByLanguage("この日 (YYYY-MM か YYYY-MM-DD) までの記録", "records up to DATE (YYYY-MM or YYYY-MM-DD)"),
         QStringLiteral("DATE")),
      vehicle(QStringLiteral("vehicle"), ByLanguage("この車両の記録だけ", "records of this vehicle only"), QStringLiteral("V")),
      road(QStringLiteral("road"),
           ByLanguage("この路線か料金所 (名前の一部か番号) を通った記録だけ", "records through this road or gate (part of a name, or a number)"),
           QStringLiteral("TEXT")),
      use(QStringLiteral("use"), ByLanguage("business (業務), private (私用), none (未指定) の記録だけ",
                                     "records marked business, private, or none"),
          QStringLiteral("business|private|none")),
      hidden(QStringLiteral("hidden"), ByLanguage("隠した記録も含める", "hidden records too")),
      record(QStringLiteral("record"),
             ByLanguage("この日時の記録一件 (YYYY-MM-DD HH:MM:SS)", "the one record of this date and time (YYYY-MM-DD HH:MM:SS)"),
             QStringLiteral("DATE TIME")),
      ledger(QStringLiteral("ledger"), ByLanguage("読む台帳 (既定: %1)", "the ledger to read (default: %1)"),
             QStringLiteral("FILE")),
      source(QStringLiteral("source"),
             ByLanguage("共有の PostgreSQL 台帳を読み取り専用で開く (サービス名)",
                 "read the shared PostgreSQL ledger (a service name), read-only"),
             QStringLiteral("SERVICE")),
      help(QStringList{QStringLiteral("h"), QStringLiteral("help")}, ByLanguage("この説明", "show this help")),
      version(QStringLiteral("version"), ByLanguage("版を表示", "show the version")) {
    ledger.setDescription(ledger.description().arg(LedgerPathFromSettings()));
}

void RecordOptions::AddTo(QCommandLineParser& parser) const {
    parser.addOptions({from, to, vehicle, road, use, hidden, record, ledger, source, help, version});
}

std::optional<int> ParseOrExit(QCommandLineParser& parser, const QStringList& arguments, const RecordOptions& options,
                               const QString& command, const QString& description, int positionals) {
    parser.setApplicationDescription(description);
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    options.AddTo(parser);
    if (!parser.parse(arguments)) {
        PrintError(parser.errorText());
        return ledger_exit::kUsage;
    }
    if (parser.isSet(options.help)) {
        QString help = parser.helpText();
        const qsizetype name = help.indexOf(QStringLiteral("tollvue-ledger"));
        if (!command.isEmpty() && name >= 0 && name < help.indexOf(QLatin1Char('\n'))) {
            help.insert(name + 14, QLatin1Char(' ') + command);
        }
        std::fputs(help.toUtf8().constData(), stdout);
        return ledger_exit::kDone;
    }
    if (parser.isSet(options.version)) {
        std::printf("tollvue-ledger %s\n", TOLLVUE_VERSION);
        return ledger_exit::kDone;
    }
    if (parser.isSet(options.record)) {
        const QString date = parser.value(options.record).section(QLatin1Char(' '), 0, 0);
        QString time = parser.value(options.record).section(QLatin1Char(' '), 1).trimmed();
        if (time.isEmpty()) time = parser.positionalArguments().value(0);
        if (!ParseIsoDate(date.toStdString()) || !ParseIsoTime(time.toStdString())) {
            PrintError(ByLanguage("--record は YYYY-MM-DD HH:MM:SS で指定してください", "--record is YYYY-MM-DD HH:MM:SS"));
            return ledger_exit::kUsage;
        }
        if (parser.isSet(options.from) || parser.isSet(options.to)) {
            PrintError(ByLanguage("--record と --from, --to は同時に使えません", "--record excludes --from and --to"));
            return ledger_exit::kUsage;
        }
    }
    if (parser.isSet(options.use)) {
        const QString use = parser.value(options.use);
        if (use != QStringLiteral("business") && use != QStringLiteral("private") && use != QStringLiteral("none")) {
            PrintError(ByLanguage("--use は business, private, none のどれかです", "--use is business, private or none"));
            return ledger_exit::kUsage;
        }
    }
    if (positionals >= 0 && OtherPositionals(parser, options).size() != positionals) {
        PrintError(positionals == 0 ? ByLanguage("余分な引数があります: %1", "unexpected argument: %1")
                                          .arg(OtherPositionals(parser, options).value(0))
                                    : ByLanguage("出力ファイルを一つ指定してください", "give one output FILE"));
        return ledger_exit::kUsage;
    }
    for (const QCommandLineOption* option : {&options.from, &options.to}) {
        if (parser.isSet(*option) && !ParsePeriodDate(parser.value(*option), option == &options.to)) {
            PrintError(ByLanguage("日付は YYYY-MM か YYYY-MM-DD で指定してください: %1",
                           "a date is YYYY-MM or YYYY-MM-DD: %1")
                           .arg(parser.value(*option)));
            return ledger_exit::kUsage;
        }
    }
    if (parser.isSet(options.ledger) && parser.isSet(options.source)) {
        PrintError(ByLanguage("--ledger と --source は同時に使えません", "--ledger and --source exclude each other"));
        return ledger_exit::kUsage;
    }
    return std::nullopt;
}

QStringList OtherPositionals(const QCommandLineParser& parser, const RecordOptions& options) {
    QStringList positionals = parser.positionalArguments();
    if (parser.isSet(options.record) && !parser.value(options.record).contains(QLatin1Char(' ')) && !positionals.isEmpty()) {
        positionals.removeFirst();
    }
    return positionals;
}

bool SelectionFromOptions(const QCommandLineParser& parser, const RecordOptions& options, const NameBook& names,
                          LedgerFilter& filter, RecordSelection& selection) {
    filter = {};
    if (parser.isSet(options.record)) {
        const QString date = parser.value(options.record).section(QLatin1Char(' '), 0, 0);
        filter.from = filter.to = QDate::fromString(date, Qt::ISODate);
    }
    if (parser.isSet(options.from)) filter.from = *ParsePeriodDate(parser.value(options.from), false);
    if (parser.isSet(options.to)) filter.to = *ParsePeriodDate(parser.value(options.to), true);
    if (parser.isSet(options.vehicle)) filter.vehicle = parser.value(options.vehicle);
    filter.text = parser.value(options.road);
    if (parser.isSet(options.use)) {
        const QString use = parser.value(options.use);
        filter.use = use == QStringLiteral("business") ? UseFilter::Business
                     : use == QStringLiteral("private") ? UseFilter::Private
                                                        : UseFilter::Unmarked;
    }
    filter.withHidden = parser.isSet(options.hidden);
    selection = SelectionOf(filter, names);
    if (parser.isSet(options.record)) {
        QString time = parser.value(options.record).section(QLatin1Char(' '), 1).trimmed();
        if (time.isEmpty()) time = parser.positionalArguments().value(0);
        selection.time = ParseIsoTime(time.toStdString());
        selection.withHidden = true;  // one record named exactly
    }
    return true;
}

SelectedRecords SelectRecords(const QCommandLineParser& parser, const RecordOptions& options, bool quiet) {
    SelectedRecords selected;
    LedgerFilter& filter = selected.filter;

    selected.source = parser.isSet(options.source)
                          ? OpenLedgerServiceSource(parser.value(options.source).toStdString())
                          : OpenLedgerFileSource(QFile::encodeName(parser.isSet(options.ledger)
                                                                       ? parser.value(options.ledger)
                                                                       : LedgerPathFromSettings())
                                                     .toStdString());
    if (!selected.source.ok()) {
        selected.problem = QString::fromStdString(LedgerFailureMessage(selected.source.failure, UserIsJapanese()));
        if (!quiet) PrintError(selected.problem);
        // A server setting refused is the user's to set right; a server
        // that cannot be used is the server's.
        selected.exitCode = !parser.isSet(options.source) ? ledger_exit::kLedger
                            : PgSettingDisplay(parser.value(options.source).toStdString()).empty()
                                ? ledger_exit::kUsage
                                : ledger_exit::kServer;
        return selected;
    }
    if (!quiet) TellUpgrade(selected.source);
    selected.names = std::make_unique<NameBook>();
    selected.names->LoadDatabase(CurrentDatabasePath());
    SelectionFromOptions(parser, options, *selected.names, filter, selected.selection);

    const QString from = filter.from.isValid() ? filter.from.toString(Qt::ISODate) : QString();
    const QString to = filter.to.isValid() ? filter.to.toString(Qt::ISODate) : QString();
    selected.heading.period = from.isEmpty() && to.isEmpty() ? QStringLiteral("全期間") : QStringLiteral("%1 〜 %2").arg(from, to);
    selected.heading.vehicle = filter.vehicle.value_or(QString());
    const LedgerSettings settings = ReadLedgerSettings();
    selected.heading.claimant = QString::fromStdString(settings.claimant);
    selected.heading.section = QString::fromStdString(settings.claimantSection);
    return selected;
}
