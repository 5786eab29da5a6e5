// What tollvue-read says, in Japanese or English by the user's locale.
// UTF-8; "%1" and "%2" are filled in with FillText.
#pragma once

#include <string>

#include "protocol/session.h"
#include "serial/serial_line.h"

struct ReaderTexts {
    const char* usage;        // %1 the program as it was started
    const char* description;  // --help: what the program does, the files, the exit codes
    const char* optionsHeading;
    const char* helpOption;
    const char* versionOption;
    const char* portOption;
    const char* portValue;
    const char* databaseOption;
    const char* csvOption;
    const char* jsonlOption;
    const char* quietOption;
    const char* followOption;
    const char* timeoutOption;
    const char* secondsValue;
    const char* fileValue;

    const char* configOption;

    const char* unknownOption;    // %1 the option without its dashes
    const char* unknownOptions;   // %1 the options, with ", " between them
    const char* missingValue;     // %1 the option as given
    const char* unexpectedValue;  // %1 the option as given
    const char* badPort;     // %1: what was given
    const char* badTimeout;  // %1: what was given
    const char* extraArgument;
    const char* usageHint;

    const char* waitingForSetup;
    const char* progress;  // %1 the status, %2 new records, %3 records read before

    const char* noDatabase;     // %1 the file
    const char* databaseFailed; // %1 the file
    const char* databaseLine;   // %1 the line number

    const char* configMissing;  // %1 the file
    const char* configFailed;   // %1 the file and the cause

    const char* deviceArrow;    // between a port name and the device it stands for
    const char* portFailed;     // %1 the device and the cause
    const char* portGone;       // %1 the device
    const char* portWaiting;    // %1 the device
    const char* portBack;       // %1 the device
    const char* timedOut;       // %1 seconds
    const char* interrupted;

    const char* csvWritten;  // %1 the file, %2 records
    const char* csvFailed;   // %1 the file, %2 the cause
    const char* csvOpenFailed;
    const char* csvWriteFailed;

    const char* ledgerOption;
    const char* noLedgerOption;
    const char* ledgerFailed;  // %1 the file, %2 the cause
    const char* ledgerCauses[10];  // by LedgerProblem
    const char* ledgerNotKept;     // %1 records of the run not in the ledger
    const char* ledgerUnreadable;  // %1 frames kept apart
    const char* syncDone;    // %1 records sent
    const char* syncFailed;  // %1 the cause, %2 seconds to the next try
};

// Whether a locale name ("ja_JP.UTF-8", "C") is of the Japanese language.
bool IsJapaneseLocaleName(const char* name);
// Japanese when the language of messages is Japanese, English otherwise:
// LC_ALL, else LC_MESSAGES, else LANG, the first of them that is set, as
// for every Unix program. The names are taken as they are, so a locale
// that is not installed still chooses the language.
const ReaderTexts& TextsForLocale();
const ReaderTexts& TextsFor(bool japanese);

bool IsJapanese(const ReaderTexts& texts);

// The window's status text for a step, or its English counterpart; empty
// for StatusText::None.
std::string StatusTextFor(const ReaderTexts& texts, StatusText status);
// The window's status texts for a history record, likewise.
std::string RecordTextFor(const ReaderTexts& texts, bool isNew);
// A port name with the device it stands for ("COM1 -> /dev/ttyUSB0"); a
// device path as it is.
std::string PortNameFor(const ReaderTexts& texts, const std::string& device);
// The device and why it did not open.
std::string PortFailureFor(const ReaderTexts& texts, const SerialLine& line, const std::string& device,
                           SerialLine::Problem problem);
