/*
 * Turns the command line into ReaderOptions and tells the caller whether to run, exit or report
 * wrong usage. The arguments are parsed first, then help and version are answered, then stray
 * arguments are refused, and only after that are values checked and stored. The port comes from
 * the command line or, without one there, from the settings file. Error texts go back through
 * message, filled from the ReaderTexts of the chosen language.
 */
#include "reader/reader_options.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include "app/settings_file.h"
#include "reader/reader_texts.h"
#include "serial/port_tables.h"

namespace {

QString Tr(const char* utf8) { return QString::fromUtf8(utf8); }

// "1" to "9" is a port number, a path is a device; anything else is wrong.
bool DeviceFromArgument(const QString& value, std::string& device) {
    // "3" becomes "COM3", while "0", "10" and "COM3" itself match neither form and are refused.
    if (value.size() == 1 && value[0] >= u'1' && value[0] <= u'9') {
        device = "COM" + value.toStdString();
        return true;
    }
    if (value.startsWith(u'/')) {
        device = value.toStdString();
        return true;
    }
    return false;
}

}  // namespace

// Sets message only when it returns Usage. By then options may be partly filled, for instance with
// the device when the timeout is wrong, so they are meant for use only after Run.
ParseResult ParseReaderOptions(const QCoreApplication& app, const ReaderTexts& texts, const char* settingsPath,
                               ReaderOptions& options, std::string& message) {
    QCommandLineParser parser;
    parser.setApplicationDescription(Tr(texts.description));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption port({"p", "port"}, Tr(texts.portOption), Tr(texts.portValue));
    const QCommandLineOption database("database", Tr(texts.databaseOption), Tr(texts.fileValue));
    const QCommandLineOption csv("csv", Tr(texts.csvOption), Tr(texts.fileValue));
    const QCommandLineOption jsonl("jsonl", Tr(texts.jsonlOption));
    const QCommandLineOption quiet({"q", "quiet"}, Tr(texts.quietOption));
    const QCommandLineOption follow({"f", "follow"}, Tr(texts.followOption));
    const QCommandLineOption timeout("timeout", Tr(texts.timeoutOption), Tr(texts.secondsValue));
    const QCommandLineOption ledger("ledger", Tr(texts.ledgerOption), Tr(texts.fileValue));
    const QCommandLineOption noLedger("no-ledger", Tr(texts.noLedgerOption));
    parser.addOptions({port, database, csv, jsonl, quiet, follow, timeout, ledger, noLedger});

    // parse() only records an error, whereas process() would print it and end the program itself;
    // this way the caller decides on the output and the exit code.
    if (!parser.parse(app.arguments())) {
        message = parser.errorText().toStdString();
        return ParseResult::Usage;
    }
    // Answered before any value is checked, so --help works even next to a bad port or timeout.
    if (parser.isSet(help)) {
        std::fputs(parser.helpText().toStdString().c_str(), stdout);
        return ParseResult::Exit;
    }
    if (parser.isSet(version)) {
        std::printf("%s %s\n", qPrintable(app.applicationName()), qPrintable(app.applicationVersion()));
        return ParseResult::Exit;
    }
    if (!parser.positionalArguments().isEmpty()) {
        message = QString(Tr(texts.extraArgument)).arg(parser.positionalArguments().join(u' ')).toStdString();
        return ParseResult::Usage;
    }

    if (parser.isSet(port)) {
        if (!DeviceFromArgument(parser.value(port), options.device)) {
            message = QString(Tr(texts.badPort)).arg(parser.value(port)).toStdString();
            return ParseResult::Usage;
        }
    } else {
        // As the window maps the number it reads: anything but 1 to 9 is COM1.
        options.device = PortDeviceName(ReadPortNumberSetting(settingsPath));
    }
    // Set only when the option is given, so that the default file name survives and databaseNamed
    // tells a chosen file from the default one.
    if (parser.isSet(database)) {
        options.database = parser.value(database).toStdString();
        options.databaseNamed = true;
    }
    // value() is empty for an option that was not given, as none of these declares a default; an
    // empty csv then means no file.
    options.csv = parser.value(csv).toStdString();
    options.jsonl = parser.isSet(jsonl);
    options.quiet = parser.isSet(quiet);
    options.follow = parser.isSet(follow);
    options.ledger = parser.value(ledger).toStdString();
    options.noLedger = parser.isSet(noLedger);
    if (parser.isSet(timeout)) {
        bool ok = false;
        const long seconds = parser.value(timeout).toLong(&ok);
        // The upper bound is 365 days, 31536000 seconds, itself still accepted. "90" passes; "0",
        // "1.5" and "31536001" are refused.
        if (!ok || seconds <= 0 || seconds > 24L * 60 * 60 * 365) {
            message = QString(Tr(texts.badTimeout)).arg(parser.value(timeout)).toStdString();
            return ParseResult::Usage;
        }
        options.timeoutSeconds = seconds;
    }
    return ParseResult::Run;
}
