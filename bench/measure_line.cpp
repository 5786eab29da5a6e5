// The measures over the line: the program's and the reader's, each in turns
// with the floor responder's.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <thread>

#include "bench/figures.h"
#include "bench/floor_responder.h"
#include "bench/processor_placement.h"
#include "bench/program_run.h"
#include "bench/workload.h"
#include "reader/exit_codes.h"
#include "simunit/pseudo_terminal.h"

namespace bench {
namespace {

using std::chrono::milliseconds;

constexpr int kDatabaseLines = 2000;
constexpr pid_t kBackToBack = -1;
constexpr auto kDrainQuiet = milliseconds(50);
// Frames a turn: the floor and the program take turns, so that slow
// changes of the machine's state reach both alike.
constexpr std::size_t kTurn = 50;
// After a turn of the window: the list paint that its last rows deferred is
// over before the next one plays.
constexpr auto kTurnSettle = milliseconds(50);
// Before the idle window: the window's last paint and any timers of the
// start are over.
constexpr auto kIdleSettle = milliseconds(1000);
// The reader as its service runs it: serving on after each history end and
// writing the CSV there; the port is COM1, as the window's.
ProgramRun ReaderRun(const Plan& plan) {
    return ProgramRun(plan.reader, DatabaseText(kDatabaseLines), plan.nice,
                      {"--follow", "--port", "1", "--csv", "records.csv"});
}

// SIGTERM ends the reader with its own exit status.
bool StopReader(ProgramRun& reader) {
    return reader.child().Stop(std::chrono::milliseconds(3000), exit_code::Interrupted(SIGTERM));
}

std::vector<simunit::ScriptItem> BackToBackFrames(const Plan& plan, int firstRecord) {
    std::vector<simunit::ScriptItem> script = HistoryFrames(MakeRecords(firstRecord, plan.backToBackRecords));
    // Its reply comes once the last record is in the list.
    script.push_back(DollarFrame());
    return script;
}

bool Started(ProgramRun& run, const std::string& what, Figures& figures) {
    if (run.Start()) {
        DrainUntilQuiet(run.master(), kDrainQuiet);
        return true;
    }
    figures.problems.push_back(what + ": " + run.error() + "\n" + run.Log());
    return false;
}

// Per frame but the closing one.
double PerFrame(long long nanoseconds, const Series& series) {
    return series.frames > 1 ? static_cast<double>(nanoseconds) / 1e3 / (series.frames - 1) : -1;
}

double Milliseconds(long long nanoseconds) { return static_cast<double>(nanoseconds) / 1e6; }

// Frames first to first + kTurn - 1 of a script, or to its end.
std::vector<simunit::ScriptItem> Part(const std::vector<simunit::ScriptItem>& script, std::size_t first) {
    const std::size_t last = std::min(script.size(), first + kTurn);
    return {script.begin() + static_cast<std::ptrdiff_t>(first), script.begin() + static_cast<std::ptrdiff_t>(last)};
}

// The floor responder on a line of its own.
class FloorLine {
public:
    FloorLine(const Plan& plan, Figures& figures) {
        if (!line_.ok() || !floor_.Start(line_.slavePath(), plan.nice)) {
            figures.problems.push_back("floor: cannot start the responder");
            return;
        }
        if (!AwaitSetupReply(line_.master(), Clock::now() + std::chrono::seconds(5), {})) {
            figures.problems.push_back("floor: the responder did not answer");
            return;
        }
        DrainUntilQuiet(line_.master(), kDrainQuiet);
        ok_ = true;
    }

    bool ok() const { return ok_; }
    int master() const { return line_.master(); }
    pid_t pid() const { return floor_.pid(); }
    Series Play(const std::vector<simunit::ScriptItem>& script) { return PlaySeries(master(), script, pid()); }

private:
    simunit::PseudoTerminal line_;
    FloorResponder floor_;
    bool ok_ = false;
};

}  // namespace

void MeasureLatency(const Plan& plan, Figures& figures) {
    // The floor and both programs are forked onto one processor; the unit
    // then plays from the others.
    FarEndProcessor placement;
    FloorLine floor(plan, figures);
    ProgramRun run(plan.program, DatabaseText(kDatabaseLines), plan.nice);
    ProgramRun reader = ReaderRun(plan);
    if (!floor.ok() || !Started(run, "reply latency", figures) || !Started(reader, "reader latency", figures)) return;
    figures.farEndProcessor = placement.processor();
    placement.LeaveToTheOthers();
    const pid_t program = run.child().pid();
    const pid_t readerPid = reader.child().pid();
    // The start of a session first, as the unit plays it.
    PlaySeries(run.master(), SessionFrames({}), program);
    PlaySeries(reader.master(), SessionFrames({}), readerPid);

    const std::vector<simunit::ScriptItem> status = StatusFrames(plan.latencyFrames);
    const std::vector<simunit::ScriptItem> history = HistoryFrames(MakeRecords(0, plan.latencyFrames));
    for (std::size_t first = 0; first < status.size(); first += kTurn) {
        Append(figures.floorStatus, floor.Play(Part(status, first)));
        Append(figures.status, PlaySeries(run.master(), Part(status, first), program));
        std::this_thread::sleep_for(kTurnSettle);
        Append(figures.readerStatus, PlaySeries(reader.master(), Part(status, first), readerPid));
    }
    struct HistoryRows {
        Series* floor;
        Series* window;
        Series* read;
    };
    const HistoryRows rows[] = {
        {&figures.floorHistoryNew, &figures.historyNew, &figures.readerHistoryNew},
        {&figures.floorHistoryDuplicate, &figures.historyDuplicate, &figures.readerHistoryDuplicate}};
    for (const auto& [floorRow, window, read] : rows) {
        for (std::size_t first = 0; first < history.size(); first += kTurn) {
            Append(*floorRow, floor.Play(Part(history, first)));
            Append(*window, PlaySeries(run.master(), Part(history, first), program));
            std::this_thread::sleep_for(kTurnSettle);
            Append(*read, PlaySeries(reader.master(), Part(history, first), readerPid));
        }
    }
    if (!run.child().Stop()) figures.problems.push_back("reply latency: the program did not end cleanly\n" + run.Log());
    if (!StopReader(reader)) {
        figures.problems.push_back("reply latency: the reader did not end cleanly\n" + reader.Log());
    }
}

void MeasureSession(const Plan& plan, Figures& figures) {
    FloorLine floor(plan, figures);
    ProgramRun run(plan.program, DatabaseText(kDatabaseLines), plan.nice);
    if (!floor.ok() || !Started(run, "session", figures)) return;
    const std::vector<simunit::ScriptItem> session = SessionFrames(MakeRecords(0, plan.sessionRecords));
    figures.floorPaced = PlayPacedSession(floor.master(), session);
    figures.paced = PlayPacedSession(run.master(), session);

    const auto floorBefore = ProcessCpuNanoseconds(floor.pid());
    figures.floorBackToBack = PlaySeries(floor.master(), BackToBackFrames(plan, 0), kBackToBack);
    const auto floorAfter = ProcessCpuNanoseconds(floor.pid());
    if (floorBefore && floorAfter) {
        figures.floorMicroseconds = PerFrame(*floorAfter - *floorBefore, figures.floorBackToBack);
    }
    const auto cpuBefore = ProcessThreadCpu(run.child().pid());
    figures.backToBack = PlaySeries(run.master(), BackToBackFrames(plan, plan.sessionRecords), kBackToBack);
    // The last record's list work is over once the closing frame is answered.
    const auto cpuAfter = ProcessThreadCpu(run.child().pid());
    if (cpuBefore && cpuAfter) {
        figures.windowThreadMicroseconds = PerFrame(cpuAfter->mainThread - cpuBefore->mainThread, figures.backToBack);
        figures.otherThreadsMicroseconds =
            PerFrame(cpuAfter->otherThreads - cpuBefore->otherThreads, figures.backToBack);
    }

    // The reader reads a card through to its history end first, so that
    // its quiet line is the one --follow serves after it.
    ProgramRun reader = ReaderRun(plan);
    if (!Started(reader, "idle reader", figures)) return;
    const Series card = PlaySeries(
        reader.master(), simunit::BuildSessionScript(simunit::Card{true, MakeRecords(0, plan.readerIdleRecords)}, {}),
        reader.child().pid());
    if (card.faults != 0) figures.problems.push_back("idle reader: the card was not answered rightly");

    // All sit on a quiet line through the same window.
    ProgramRun reference(plan.reference, DatabaseText(kDatabaseLines), plan.nice);
    if (!Started(reference, "idle reference", figures)) return;
    std::this_thread::sleep_for(kIdleSettle);
    ChildProcess& program = run.child();
    const auto before = program.CpuNanoseconds();
    const auto ticksBefore = program.CpuTicks();
    const auto referenceBefore = reference.child().CpuNanoseconds();
    const auto readerBefore = reader.child().CpuNanoseconds();
    const auto readerTicksBefore = reader.child().CpuTicks();
    const auto floorIdleBefore = ProcessCpuNanoseconds(floor.pid());
    std::this_thread::sleep_for(plan.idle);
    const auto after = program.CpuNanoseconds();
    const auto ticksAfter = program.CpuTicks();
    const auto referenceAfter = reference.child().CpuNanoseconds();
    const auto readerAfter = reader.child().CpuNanoseconds();
    const auto readerTicksAfter = reader.child().CpuTicks();
    const auto floorIdleAfter = ProcessCpuNanoseconds(floor.pid());
    if (before && after) figures.idleMilliseconds = Milliseconds(*after - *before);
    if (ticksBefore && ticksAfter) figures.idleTicks = *ticksAfter - *ticksBefore;
    if (referenceBefore && referenceAfter)
        figures.referenceIdleMilliseconds = Milliseconds(*referenceAfter - *referenceBefore);
    if (readerBefore && readerAfter) figures.readerIdleMilliseconds = Milliseconds(*readerAfter - *readerBefore);
    if (readerTicksBefore && readerTicksAfter) figures.readerIdleTicks = *readerTicksAfter - *readerTicksBefore;
    if (floorIdleBefore && floorIdleAfter)
        figures.floorIdleMilliseconds = Milliseconds(*floorIdleAfter - *floorIdleBefore);

    if (!program.Stop()) figures.problems.push_back("session: the program did not end cleanly\n" + run.Log());
    if (!StopReader(reader)) figures.problems.push_back("idle: the reader did not end cleanly\n" + reader.Log());
}

}  // namespace bench
