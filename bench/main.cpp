// tollvue-bench: measures the real program and tollvue-read through their
// real receive path, driven over a pseudo-terminal by the simulated unit,
// and prints the figures beside their floors and targets. Run it with
// tools/bench.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>

#include "bench/figures.h"
#include "bench/report.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kShieldedNice = -10;

void Progress(const char* step) {
    std::fprintf(stderr, "... %s\n", step);
    std::fflush(stderr);
}

}  // namespace

int main(int argc, char** argv) {
    bench::Plan plan;
    plan.program = TOLLVUE_PROGRAM;
    plan.reader = TOLLVUE_READER;
    plan.reference = TOLLVUE_BENCH_DIALOG;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            // A look at whether everything works, not figures to keep.
            plan.latencyFrames = 200;
            plan.backToBackRecords = 200;
            plan.idle = std::chrono::seconds(2);
            plan.startups = 2;
        } else if (std::strcmp(argv[i], "--shielded") == 0) {
            // On a machine busy with other work: every measured process
            // gets the larger share, so that the figures are of it, not of
            // the others.
            plan.nice = kShieldedNice;
        } else if (std::strcmp(argv[i], "--program") == 0 && i + 1 < argc) {
            // Another build of the program, or a wrapper that traces it.
            plan.program = argv[++i];
        } else if (std::strcmp(argv[i], "--reader") == 0 && i + 1 < argc) {
            plan.reader = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--quick] [--shielded] [--program PATH] [--reader PATH]\n", argv[0]);
            return 2;
        }
    }
    int benchmarkArgc = 1;
    benchmark::Initialize(&benchmarkArgc, argv);
    // The simulated unit stands for a device with a clock of its own: on a
    // busy machine it must neither sleep late nor be preempted between a
    // write and its time stamp by the process it wakes. The programs
    // measured keep the default policy and timer slack.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    const sched_param priority{sched_get_priority_min(SCHED_FIFO)};
    const bool realTime = sched_setscheduler(0, SCHED_FIFO | SCHED_RESET_ON_FORK, &priority) == 0;

    bench::RunContext context;
    context.buildType = TOLLVUE_BUILD_TYPE;
    context.nice = plan.nice;
    context.driver = realTime ? "real-time (SCHED_FIFO)" : "normal (real-time policy refused)";
    context.loadBefore = bench::LoadAverage();
    const auto started = bench::Clock::now();

    bench::Figures figures;
    Progress("reply latency");
    bench::MeasureLatency(plan, figures);
    Progress("paced session, unpaced records, idle line");
    bench::MeasureSession(plan, figures);
    Progress("start-up");
    bench::MeasureStartup(plan, figures);
    Progress("database load and export");
    {
        // In-process parts are the program's own work, not the unit's.
        const sched_param normal{0};
        sched_setscheduler(0, SCHED_OTHER, &normal);
        if (plan.nice != 0) setpriority(PRIO_PROCESS, 0, plan.nice);
        test_support::TempDir folder;
        figures.micro = bench::RunMicroParts(folder.path());
    }

    context.seconds = std::chrono::duration<double>(bench::Clock::now() - started).count();
    context.loadAfter = bench::LoadAverage();
    std::printf("\n");
    bench::PrintReport(stdout, plan, figures, context);
    return figures.problems.empty() ? 0 : 1;
}
