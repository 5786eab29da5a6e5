// What tollvue-read says, in Japanese or English by the user's locale.
// UTF-8; "%1" and "%2" are filled in with QString::arg.
#pragma once

#include <string>

#include "protocol/session.h"
#include "serial/serial_line.h"

struct ReaderTexts {
    const char* description;  // --help: what the program does, the files, the exit codes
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

    const char* badPort;     // %1: what was given
    const char* badTimeout;  // %1: what was given
    const char* extraArgument;
    const char* usageHint;

    const char* waitingForSetup;
    const char* progress;  // %1 the status, %2 new records, %3 records read before

    const char* noDatabase;     // %1 the file
    const char* databaseFailed; // %1 the file
    const char* databaseLine;   // %1 the line number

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

// Japanese when the locale's language is Japanese, English otherwise.
const ReaderTexts& TextsForLocale();

bool IsJapanese(const ReaderTexts& texts);

// The window's status text for a step, or its English counterpart; empty
// for StatusText::None.
std::string StatusTextFor(const ReaderTexts& texts, StatusText status);
// The window's status texts for a history record, likewise.
std::string RecordTextFor(const ReaderTexts& texts, bool isNew);
// The device and why it did not open.
std::string PortFailureFor(const ReaderTexts& texts, const SerialLine& line, const std::string& device,
                           SerialLine::Problem problem);
