// The window's own texts: start-up, shutdown, the system menu's ledger
// item and the ledger's failures, in code page 932.
#pragma once

#include "ledger/ledger_problem.h"
#include "platform/afx/afx.h"

namespace app_text {

// The history list's column titles, "No" first.
inline constexpr int kColumnCount = 8;
extern const char* const kColumnTitles[kColumnCount];

// The status line before the unit's first frame.
extern const char kInitialStatus[];

// Start-up failures, each ending with what the user should do.
extern const char kSyncObjectsFailed[];
extern const char kDatabaseOpenFailed[];
// detail: the device and the cause, from the port's failure.
CString PortOpenFailedText(int portNumber, const char* detail);

// The trace's first tag once the port is open.
extern const char kStartedTrace[];

extern const char kExitQuestion[];

extern const char kLedgerProgramMissing[];

// The ledger's failure box: the file, the cause, the system's detail
// (empty, or already in parentheses) and the records not kept so far.
CString LedgerFailureText(const char* file, LedgerProblem problem, const char* detail, int notKept);
// At the end: records that never reached the ledger.
CString LedgerLostText(int notKept);
// Frames kept apart because their date, time or codes cannot be read.
CString LedgerUnreadableText(int count);

}  // namespace app_text
