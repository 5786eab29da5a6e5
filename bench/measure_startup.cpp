// Start-up: from the fork to the first reply to a setup command, and the
// peak memory once the window is up, for the program and the reference
// dialog taken in turns.
#include <algorithm>
#include <thread>

#include "bench/figures.h"
#include "bench/program_run.h"
#include "bench/statistics.h"
#include "bench/workload.h"

namespace bench {
namespace {

constexpr int kDatabaseLines = 2000;

struct StartFigures {
    std::vector<double> milliseconds;
    std::vector<double> peakKib;
    // What the first start wrote; later starts find it, as every start but
    // the very first does.
    std::string settings;
};

void StartOnce(const std::string& program, const std::vector<std::string>& arguments, const std::string& what,
               const Plan& plan, bool record, StartFigures& into, Figures& figures) {
    ProgramRun run(program, DatabaseText(kDatabaseLines), plan.nice, arguments, into.settings);
    const auto time = run.Start();
    if (!time) {
        figures.problems.push_back(what + ": " + run.error() + "\n" + run.Log());
        return;
    }
    std::this_thread::sleep_for(plan.settle);
    const auto peak = run.child().PeakMemoryKib();
    run.child().Stop();
    if (into.settings.empty()) into.settings = run.Settings();
    if (!record) return;
    into.milliseconds.push_back(std::chrono::duration<double, std::milli>(*time).count());
    if (peak) into.peakKib.push_back(static_cast<double>(*peak));
}

}  // namespace

void MeasureStartup(const Plan& plan, Figures& figures) {
    StartFigures program;
    StartFigures reference;
    StartFigures labelled;
    for (int i = 0; i <= plan.startups; ++i) {
        const bool record = i > 0;
        StartOnce(plan.program, {}, "start-up", plan, record, program, figures);
        StartOnce(plan.reference, {}, "start-up reference", plan, record, reference, figures);
        StartOnce(plan.reference, {"--label"}, "start-up reference with text", plan, record, labelled, figures);
    }
    figures.startupMilliseconds = program.milliseconds;
    figures.referenceStartupMilliseconds = reference.milliseconds;
    figures.labelledStartupMilliseconds = labelled.milliseconds;
    if (!program.peakKib.empty()) figures.peakKib = static_cast<long long>(Median(program.peakKib));
    if (!reference.peakKib.empty()) figures.referencePeakKib = static_cast<long long>(Median(reference.peakKib));
}

}  // namespace bench
