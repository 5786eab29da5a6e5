/*
 * Words a ledger failure as one line for the user: the file, a fixed phrase for the kind of
 * problem, and the database's detail when there is one.
 */
#include "ledger_tool/ledger_problem_text.h"

namespace {

const char* Cause(LedgerProblem problem) {
    switch (problem) {
    case LedgerProblem::CannotOpen:
        return "it cannot be opened";
    case LedgerProblem::ReadOnly:
        return "it is read-only";
    case LedgerProblem::DiskFull:
        return "the disk is full";
    case LedgerProblem::Locked:
        return "another program holds it";
    case LedgerProblem::Corrupt:
        return "it is corrupt";
    case LedgerProblem::NotLedger:
        return "it is not a ledger";
    case LedgerProblem::NewerVersion:
        return "it was written by a newer version";
    // These two share the general wording after the switch. Without a default label, compilers can
    // warn when a new LedgerProblem has no case.
    case LedgerProblem::None:
    case LedgerProblem::WriteFailed:
        break;
    }
    return "writing failed";
}

}  // namespace

QString LedgerFailureText(const LedgerFailure& failure) {
    QString text = QString::fromStdString(failure.file) + ": " + Cause(failure.problem);
    if (!failure.detail.empty()) text += " (" + QString::fromStdString(failure.detail) + ")";
    return text;
}
