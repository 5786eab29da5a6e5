// tollvue-read's command line.
#pragma once

#include <string>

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
    std::string config;        // tollvue.conf; empty: the user's own
};

enum class ParseResult {
    Run,
    Exit,   // --help or --version: the text is to be printed as it is
    Usage,  // the text says what is wrong
};

// settingsPath names Tollvue.ini, read for the port when none is given.
// Options are taken as getopt_long takes them: anywhere among the
// arguments, "--name=value" or "--name value", short ones together, up to
// "--". argv's order may change.
ParseResult ParseReaderOptions(int argc, char* argv[], const ReaderTexts& texts, const char* settingsPath,
                               ReaderOptions& options, std::string& text);

// What --help prints, for the program started as program.
std::string ReaderHelp(const ReaderTexts& texts, const std::string& program);
