// tollvue-read's command line.
#pragma once

#include <string>

class QCoreApplication;
struct ReaderTexts;

struct ReaderOptions {
    std::string device;  // "COM1" to "COM9" or a device path
    std::string database = "etcdatabase.csv";
    bool databaseNamed = false;  // given with --database: it must load
    std::string csv;             // empty: no file
    bool jsonl = false;
    bool quiet = false;
    bool follow = false;
    long timeoutSeconds = -1;  // below 0: none
    std::string ledger;        // empty: the one in tollvue.conf
    bool noLedger = false;
};

enum class ParseResult {
    Run,
    Exit,   // --help or --version answered
    Usage,  // the message says what is wrong
};

// settingsPath names Tollvue.ini, read for the port when none is given.
ParseResult ParseReaderOptions(const QCoreApplication& app, const ReaderTexts& texts, const char* settingsPath,
                               ReaderOptions& options, std::string& message);
