// The tests' own CTollvueDialog::Trace, linked in place of the program's
// (which records nothing) into test programs made with TRACE_OBSERVER
// (tests/CMakeLists.txt). It passes every call on to the observer set here.
#pragma once

using TraceObserver = void (*)(const void* bytes, int length, int kind);

// Null: calls go nowhere, as in the program.
void SetTraceObserver(TraceObserver observer);
