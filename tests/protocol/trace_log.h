// Every Trace call of the program, as text: "t onSend" for a tag, "d F8"
// for bytes. Set as the trace observer for the life of the object.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "protocol/trace.h"
#include "tests/protocol/byte_text.h"
#include "tests/protocol/trace_observer.h"

class TraceLog {
public:
    TraceLog() { SetTraceObserver(&Record); }
    ~TraceLog() {
        SetTraceObserver(nullptr);
        Take();
    }
    TraceLog(const TraceLog&) = delete;
    TraceLog& operator=(const TraceLog&) = delete;

    // The calls so far, which are then forgotten.
    static std::vector<std::string> Take() {
        const std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::string> calls;
        calls.swap(calls_);
        return calls;
    }

private:
    static void Record(const void* bytes, int length, int kind) {
        std::string call;
        if (kind == kTraceText) {
            call = "t " + std::string(static_cast<const char*>(bytes));
            if (length != 0) call += " (length " + std::to_string(length) + ")";
        } else if (kind == kTraceData) {
            call = "d " + HexText(static_cast<const BYTE*>(bytes), length);
        } else {
            call = "kind " + std::to_string(kind);
        }
        const std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(call);
    }

    static inline std::mutex mutex_;
    static inline std::vector<std::string> calls_;
};
