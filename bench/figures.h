// Everything one run of the benchmark measures, and how it is planned.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "bench/line_measures.h"
#include "bench/micro_parts.h"

namespace bench {

struct Plan {
    int latencyFrames = 1000;
    int sessionRecords = 100;
    int backToBackRecords = 1000;
    Clock::duration idle = std::chrono::seconds(10);
    // The reader reads a card of these through to its history end before
    // its quiet line, which --follow serves after it.
    int readerIdleRecords = 10;
    int startups = 5;  // after one that warms the caches
    // The peak memory is read this long after the first reply, once the
    // window has been painted.
    Clock::duration settle = std::chrono::milliseconds(300);
    // Of the programs measured, the floor and the reference alike: below 0
    // shields them from other load on the machine.
    int nice = 0;
    std::string program;    // the real Tollvue
    std::string reader;     // tollvue-read
    std::string reference;  // the minimal dialog
};

struct Figures {
    // The one processor the latency rows' far ends ran on; -1: any.
    int farEndProcessor = -1;

    // The floor responder on the same kind of line.
    Series floorStatus;
    // Its turns beside the new records' and beside the duplicates'.
    Series floorHistoryNew;
    Series floorHistoryDuplicate;
    Series floorBackToBack;
    PacedSession floorPaced;

    // Tollvue.
    Series status;
    Series historyNew;
    Series historyDuplicate;
    PacedSession paced;
    Series backToBack;  // the records and a closing "$" frame
    // Processor time over the unpaced records, per record.
    double windowThreadMicroseconds = -1;
    double otherThreadsMicroseconds = -1;
    double floorMicroseconds = -1;  // the floor's, per frame

    // tollvue-read on a line of its own, in the same turns as Tollvue.
    Series readerStatus;
    Series readerHistoryNew;
    Series readerHistoryDuplicate;

    double idleMilliseconds = -1;
    long long idleTicks = -1;
    double referenceIdleMilliseconds = -1;
    // tollvue-read --follow and the floor responder, in the same window.
    double readerIdleMilliseconds = -1;
    long long readerIdleTicks = -1;
    double floorIdleMilliseconds = -1;

    std::vector<double> startupMilliseconds;
    std::vector<double> referenceStartupMilliseconds;
    std::vector<double> labelledStartupMilliseconds;  // the reference with one text label
    long long peakKib = -1;
    long long referencePeakKib = -1;

    std::vector<MicroResult> micro;

    std::vector<std::string> problems;  // what went wrong on the way
};

// Each measure of the program and of the reader is taken in turns with the
// same measure of the floor responder, so that all see the machine in the
// same state.
void MeasureLatency(const Plan& plan, Figures& figures);
// The paced session, the unpaced records and the quiet line after them,
// with the reader on a quiet line of its own.
void MeasureSession(const Plan& plan, Figures& figures);
void MeasureStartup(const Plan& plan, Figures& figures);

}  // namespace bench
