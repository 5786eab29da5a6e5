#include "bench/report.h"

#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "bench/statistics.h"

namespace bench {
namespace {

// One line of the table, already formatted. An empty met means that the row has no target to
// judge.
struct Row {
    std::string measure;
    std::string tollvue;
    std::string reference;
    std::string ratio;
    std::string target;
    std::string met;
};

const char* const kNoTarget = "-";

// The attribute lets the compiler check the arguments against the format. Text beyond 127 bytes is
// cut off, so this serves for short cells, not for the notes.
__attribute__((format(printf, 1, 2))) std::string Format(const char* format, ...) {
    char text[128];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}

std::string Microseconds(double us) { return us < 0 ? "?" : Format("%.0f µs", us); }
std::string Milliseconds(double ms) { return ms < 0 ? "?" : Format("%.1f ms", ms); }
std::string Seconds(Clock::duration d) { return Format("%.3f s", std::chrono::duration<double>(d).count()); }
std::string Times(double ratio) { return Format("%.2f ×", ratio); }
std::string Percent(double percent) { return Format("%+.2f %%", percent); }
std::string Met(bool met) { return met ? "yes" : "NO"; }
std::string FarEndProcessorText(int processor) {
    return processor < 0 ? "whichever the system chose" : Format("number %d", processor);
}
std::string Mebibytes(long long kib) { return kib < 0 ? "?" : Format("%.1f MiB", static_cast<double>(kib) / 1024.0); }

// Gives 0 for a zero or negative divisor, so a missing reference prints as "0.00 ×" and not as
// infinity.
double Ratio(double a, double b) { return b > 0 ? a / b : 0; }

double Overhead(const PacedSession& s) {
    const double bound = std::chrono::duration<double>(s.bound).count();
    return bound > 0 ? (std::chrono::duration<double>(s.elapsed).count() - bound) / bound * 100.0 : 0;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
// The same excess as an absolute time, for the notes.
double Over(const PacedSession& s) { return Ms(s.elapsed - s.bound); }

// Records, not frames, per second: 1001 frames in 2 s are 1000 records and give 500.
double PerSecond(const Series& s) {
    const double seconds = std::chrono::duration<double>(s.elapsed).count();
    // The closing "$" frame only marks the end of the listing.
    return seconds > 0 ? (s.frames - 1) / seconds : 0;
}

// Columns line up by characters, not bytes.
std::size_t Width(const std::string& text) {
    // Counts the bytes that are not UTF-8 continuation bytes, which have the form 10xxxxxx. "µs"
    // has three bytes but takes two columns; padding by size() would shift each row that holds a
    // "µ", "×" or "≤".
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u; }));
}

// Targets as multiples of the floor's figure; 0 for none.
struct LatencyTargets {
    double median = 0;
    double p99 = 0;
};

// %g drops trailing zeros, so 1.5 and 2 print as "1.5" and "2".
std::string TargetText(double times) { return times > 0 ? Format("≤ %g × floor", times) : kNoTarget; }

// Adds a median row and a 99th percentile row, both judged against the floor's figure of the same
// kind.
void AddLatencyRows(std::vector<Row>& rows, const std::string& what, const Series& program, const Series& floor,
                    LatencyTargets targets) {
    const double median = Median(program.latencyMicroseconds);
    const double floorMedian = Median(floor.latencyMicroseconds);
    const double p99 = Percentile(program.latencyMicroseconds, 99);
    const double floorP99 = Percentile(floor.latencyMicroseconds, 99);
    // A single frame answered wrongly, or no sample at all, fails both targets however good the
    // times are: fast but wrong replies must not count.
    const bool clean = program.faults == 0 && !program.latencyMicroseconds.empty();
    // Compares the unrounded values. With a floor of 40 µs and a target of 1.5, the limit is 60
    // µs: 58 µs is met and 61 µs is not; 60.3 µs prints as "60 µs" and still fails. Without a
    // target the cell stays empty.
    const auto met = [&](double value, double reference, double times) {
        return times > 0 ? Met(clean && value <= times * reference) : "";
    };
    rows.push_back({what + ", median", Microseconds(median), Microseconds(floorMedian),
                    Times(Ratio(median, floorMedian)), TargetText(targets.median),
                    met(median, floorMedian, targets.median)});
    rows.push_back({what + ", 99th percentile", Microseconds(p99), Microseconds(floorP99), Times(Ratio(p99, floorP99)),
                    TargetText(targets.p99), met(p99, floorP99, targets.p99)});
}

std::vector<Row> BuildRows(const Plan& plan, const Figures& f) {
    constexpr LatencyTargets kWindow{1.5, 2};
    constexpr LatencyTargets kReader{1.2, 2};
    std::vector<Row> rows;
    AddLatencyRows(rows, "reply latency, history frame, new record", f.historyNew, f.floorHistoryNew, kWindow);
    AddLatencyRows(rows, "  the same, tollvue-read", f.readerHistoryNew, f.floorHistoryNew, kReader);
    AddLatencyRows(rows, "reply latency, history frame, duplicate", f.historyDuplicate, f.floorHistoryDuplicate,
                   kWindow);
    AddLatencyRows(rows, "  the same, tollvue-read", f.readerHistoryDuplicate, f.floorHistoryDuplicate, kReader);
    AddLatencyRows(rows, "reply latency, status-line frame", f.status, f.floorStatus, {});
    AddLatencyRows(rows, "  the same, tollvue-read", f.readerStatus, f.floorStatus, {});

    const std::string session = "paced " + std::to_string(plan.sessionRecords) + "-record session, 9600 8E1";
    rows.push_back({session, Seconds(f.paced.elapsed), Seconds(f.paced.bound) + " line time",
                    Percent(Overhead(f.paced)), "< 1 %", Met(f.paced.faults == 0 && Overhead(f.paced) < 1.0)});
    rows.push_back({"  the same, floor responder", Seconds(f.floorPaced.elapsed),
                    Seconds(f.floorPaced.bound) + " line time", Percent(Overhead(f.floorPaced)), kNoTarget, ""});

    rows.push_back({"unpaced, " + std::to_string(plan.backToBackRecords) + " new records through to the list",
                    Format("%.0f records/s", PerSecond(f.backToBack)),
                    Format("%.0f frames/s floor", PerSecond(f.floorBackToBack)),
                    Times(Ratio(PerSecond(f.backToBack), PerSecond(f.floorBackToBack))), kNoTarget, ""});

    const double idleSeconds = std::chrono::duration<double>(plan.idle).count();
    rows.push_back({Format("idle processor time over %.0f s, quiet line", idleSeconds),
                    Milliseconds(f.idleMilliseconds), Milliseconds(f.referenceIdleMilliseconds) + " min. dialog",
                    Times(Ratio(f.idleMilliseconds, f.referenceIdleMilliseconds)), "< 10 ms",
                    Met(f.idleMilliseconds >= 0 && f.idleMilliseconds < 10.0)});
    // Nothing polls: not one wake-up in the whole window.
    const std::string readerIdleRatio =
        f.floorIdleMilliseconds > 0 ? Times(Ratio(f.readerIdleMilliseconds, f.floorIdleMilliseconds)) : kNoTarget;
    rows.push_back({"  the same, tollvue-read --follow", Milliseconds(f.readerIdleMilliseconds),
                    Milliseconds(f.floorIdleMilliseconds) + " floor", readerIdleRatio, "0 ms",
                    Met(f.readerIdleMilliseconds == 0 && f.readerIdleTicks == 0)});

    const double startup = Median(f.startupMilliseconds);
    const double referenceStartup = Median(f.referenceStartupMilliseconds);
    rows.push_back({"start-up to the first reply, median of " + std::to_string(f.startupMilliseconds.size()),
                    Milliseconds(startup), Milliseconds(referenceStartup) + " min. dialog",
                    Times(Ratio(startup, referenceStartup)), "≤ 1.5 × dialog",
                    Met(!f.startupMilliseconds.empty() && startup <= 1.5 * referenceStartup)});
    const double labelled = Median(f.labelledStartupMilliseconds);
    rows.push_back({"  the same, beside the dialog with one text label", Milliseconds(startup),
                    Milliseconds(labelled) + " with label", Times(Ratio(startup, labelled)), kNoTarget, ""});
    rows.push_back(
        {"peak memory after start-up (VmHWM)", Mebibytes(f.peakKib), Mebibytes(f.referencePeakKib) + " min. dialog",
         Times(Ratio(static_cast<double>(f.peakKib), static_cast<double>(f.referencePeakKib))), kNoTarget, ""});

    for (const MicroResult& m : f.micro) {
        rows.push_back({m.name, Microseconds(m.tollvueMicroseconds),
                        Microseconds(m.referenceMicroseconds) + " " + m.reference,
                        Times(Ratio(m.tollvueMicroseconds, m.referenceMicroseconds)), kNoTarget, ""});
    }
    return rows;
}

// Works in two passes, since a column's width is known only once all its cells have been seen.
void PrintRows(std::FILE* out, const std::vector<Row>& rows) {
    // The header is put among the rows so that its titles count for the widths too.
    const Row header{"measure", "Tollvue", "floor / reference", "ratio or overhead", "target", "met?"};
    std::vector<Row> all{header};
    all.insert(all.end(), rows.begin(), rows.end());
    // The six here, in both loops and in the list that cells returns have to agree; a new column
    // in Row needs all of them changed.
    std::size_t widths[6] = {};
    // Returns pointers into the row, not copies, so the row has to outlive the result. The vector
    // of rows does not change after this point.
    const auto cells = [](const Row& r) {
        return std::vector<const std::string*>{&r.measure, &r.tollvue, &r.reference, &r.ratio, &r.target, &r.met};
    };
    for (const Row& row : all) {
        const auto c = cells(row);
        for (std::size_t i = 0; i < 6; ++i) widths[i] = std::max(widths[i], Width(*c[i]));
    }
    for (std::size_t r = 0; r < all.size(); ++r) {
        const auto c = cells(all[r]);
        std::string line;
        for (std::size_t i = 0; i < 6; ++i) {
            // Columns 1 to 3 hold figures and are set flush right, so that their units line up;
            // labels, targets and verdicts are flush left, as is the whole header.
            const bool numeric = i >= 1 && i <= 3;
            // The subtraction cannot wrap below zero, as the width is the maximum over these same
            // cells.
            const std::string pad(widths[i] - Width(*c[i]), ' ');
            line += (i == 0 ? "" : " | ") + (numeric && r > 0 ? pad + *c[i] : *c[i] + pad);
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        std::fprintf(out, "%s\n", line.c_str());
        if (r == 0) {
            std::string rule;
            // "-|-" is as wide as the " | " between cells, which keeps the bars of the rule under
            // those of the header.
            for (std::size_t i = 0; i < 6; ++i) rule += (i == 0 ? "" : "-|-") + std::string(widths[i], '-');
            std::fprintf(out, "%s\n", rule.c_str());
        }
    }
}

std::string CpuModel() {
    std::ifstream file("/proc/cpuinfo");
    for (std::string line; std::getline(file, line);) {
        // The first match is enough, as the file repeats the line for each processor. The 2 skips
        // the colon and the space after it.
        if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
    }
    return "unknown processor";
}

std::string Today() {
    const std::time_t now = std::time(nullptr);
    char text[64];
    // Local time with its zone, so that kept reports can be put in order.
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M %Z", std::localtime(&now));
    return text;
}

// Silent when there are no faults, so a line from here always means a frame that was answered
// wrongly or not at all.
void PrintFaults(std::FILE* out, const char* what, const Series& s) {
    if (s.faults != 0)
        std::fprintf(out, "  FAULTS: %s: %d of %d frames not answered rightly\n", what, s.faults, s.frames);
}

}  // namespace

// The first three fields are the averages over 1, 5 and 15 minutes; they stay text because they
// are only printed. If the file cannot be read, the result is just the two spaces.
std::string LoadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

void PrintReport(std::FILE* out, const Plan& plan, const Figures& figures, const RunContext& context) {
    std::fprintf(out, "Tollvue benchmark, %s\n", Today().c_str());
    std::fprintf(out, "machine: %s, %ld cores; load average (1, 5, 15 min) %s before, %s after; run %.0f s\n",
                 CpuModel().c_str(), sysconf(_SC_NPROCESSORS_ONLN), context.loadBefore.c_str(),
                 context.loadAfter.c_str(), context.seconds);
    std::fprintf(out, "program: %s (%s)\n", plan.program.c_str(), context.buildType.c_str());
    std::fprintf(out, "scheduling: simulated unit %s; measured programs nice %d%s\n\n", context.driver.c_str(),
                 context.nice, context.nice < 0 ? " (shielded from other load)" : "");
    PrintRows(out, BuildRows(plan, figures));

    std::fprintf(out, "\nNotes:\n");
    std::fprintf(out,
                 "  Reply latency: %d frames a row, each written whole, from the unit's write of its last byte\n"
                 "  to the reply's arrival at the unit's end. Each frame goes once the reply before it is 5 ms\n"
                 "  old and the far end has used no processor time for 1 ms, but no later than the line time of\n"
                 "  the reply and of the frame after it. The floor, Tollvue and tollvue-read run on one\n"
                 "  processor (%s), the simulated unit on the others.\n"
                 "  Floor: a process that opens the same kind of pseudo-terminal raw and polls, reads and\n"
                 "  writes one byte per frame; it takes turns of 50 frames with Tollvue and tollvue-read (the\n"
                 "  next turn 50 ms after Tollvue's, once the list paint its last rows deferred is over); each\n"
                 "  history row's floor is that of the floor's turns beside it. tollvue-read runs as its\n"
                 "  service does (--follow, --csv) on a line of its own. New records: %d distinct records (the\n"
                 "  list grows to %d rows); duplicate: the same frames again. Status-line frames: setup,\n"
                 "  initialize, card inserted, card not inserted, in turn. The 99th percentiles' targets are\n"
                 "  twice the floor's own 99th percentile.\n",
                 plan.latencyFrames, FarEndProcessorText(figures.farEndProcessor).c_str(), plan.latencyFrames,
                 plan.latencyFrames);
    std::fprintf(out,
                 "  Processor time per frame in those rows, window thread + other threads: history new %.0f +\n"
                 "  %.0f µs, duplicate %.0f + %.0f µs, status-line %.0f + %.0f µs; tollvue-read's main thread +\n"
                 "  other threads: history new %.0f + %.0f µs, duplicate %.0f + %.0f µs, status-line %.0f + %.0f\n"
                 "  µs; the floor's: history %.0f µs, status-line %.0f µs. Frames sent while the far end was\n"
                 "  still busy with the one before (its line time had passed): Tollvue history new %d,\n"
                 "  duplicate %d, status-line %d; tollvue-read %d, %d, %d.\n",
                 figures.historyNew.mainThreadMicroseconds, figures.historyNew.otherThreadsMicroseconds,
                 figures.historyDuplicate.mainThreadMicroseconds, figures.historyDuplicate.otherThreadsMicroseconds,
                 figures.status.mainThreadMicroseconds, figures.status.otherThreadsMicroseconds,
                 figures.readerHistoryNew.mainThreadMicroseconds, figures.readerHistoryNew.otherThreadsMicroseconds,
                 figures.readerHistoryDuplicate.mainThreadMicroseconds,
                 figures.readerHistoryDuplicate.otherThreadsMicroseconds, figures.readerStatus.mainThreadMicroseconds,
                 figures.readerStatus.otherThreadsMicroseconds, figures.floorHistoryNew.mainThreadMicroseconds,
                 figures.floorStatus.mainThreadMicroseconds, figures.historyNew.sentWhileBusy,
                 figures.historyDuplicate.sentWhileBusy, figures.status.sentWhileBusy,
                 figures.readerHistoryNew.sentWhileBusy, figures.readerHistoryDuplicate.sentWhileBusy,
                 figures.readerStatus.sentWhileBusy);
    std::fprintf(out,
                 "  Paced session: setup, initialize, card status and %d history frames, every byte at the line\n"
                 "  rate, each reply also held for its byte time; line time counts 11 bit times for every byte\n"
                 "  of both directions; the floor's session right before Tollvue's. Over line time: Tollvue\n"
                 "  %.1f ms, of which its replies %.1f ms (median %.0f µs, 99th percentile %.0f µs) and the\n"
                 "  simulated unit's own lateness the rest; floor %.1f ms, of which its replies %.1f ms.\n",
                 plan.sessionRecords, Over(figures.paced), Ms(figures.paced.replies),
                 Median(figures.paced.latencyMicroseconds), Percentile(figures.paced.latencyMicroseconds, 99),
                 Over(figures.floorPaced), Ms(figures.floorPaced.replies));
    std::fprintf(out,
                 "  Unpaced: %d new records back to back after the session, each frame waiting for its reply,\n"
                 "  and a closing \"$\" frame whose reply comes once the last record is listed. Processor time\n"
                 "  per record: window thread %.0f µs, other threads %.0f µs; the floor's per frame %.0f µs.\n",
                 plan.backToBackRecords, figures.windowThreadMicroseconds, figures.otherThreadsMicroseconds,
                 figures.floorMicroseconds);
    std::fprintf(out,
                 "  Idle: time on a processor of all threads (the scheduler's account), after the unpaced run\n"
                 "  and 1 s of settling; utime+stime moved %lld clock ticks of %ld Hz in the same window.\n"
                 "  tollvue-read --follow: after a card of %d records through to its history end, in the same\n"
                 "  window as Tollvue, beside the floor responder; utime+stime moved %lld clock ticks.\n",
                 figures.idleTicks, sysconf(_SC_CLK_TCK), plan.readerIdleRecords, figures.readerIdleTicks);
    std::fprintf(out,
                 "  Start-up: the unit sends the setup command every 1 ms from the fork until the first reply;\n"
                 "  the program and the minimal Qt dialog (shown dialog, port opened, setup answered) in turns,\n"
                 "  after one warm-up each, whose Tollvue.ini the later starts find; VmHWM read %.0f ms after\n"
                 "  the reply. The minimal dialog draws no text and so never loads the font configuration or a\n"
                 "  font; the one with a label does. The program and both dialogs draw on Qt's offscreen\n"
                 "  platform, so that no X server takes processor time beside what is measured and the figures\n"
                 "  compare with earlier runs; the tests show the windows on an X server (Xvfb).\n",
                 std::chrono::duration<double, std::milli>(plan.settle).count());
    std::fprintf(out,
                 "  Database load and export: Google Benchmark, median of 5 repetitions, in-process; the load\n"
                 "  as start-up reads the file, the export as Save writes it once the name is chosen.\n");
    PrintFaults(out, "history, new", figures.historyNew);
    PrintFaults(out, "history, duplicate", figures.historyDuplicate);
    PrintFaults(out, "status-line frames", figures.status);
    PrintFaults(out, "unpaced records", figures.backToBack);
    PrintFaults(out, "tollvue-read, history, new", figures.readerHistoryNew);
    PrintFaults(out, "tollvue-read, history, duplicate", figures.readerHistoryDuplicate);
    PrintFaults(out, "tollvue-read, status-line frames", figures.readerStatus);
    PrintFaults(out, "floor, status-line frames", figures.floorStatus);
    PrintFaults(out, "floor, history beside new records", figures.floorHistoryNew);
    PrintFaults(out, "floor, history beside duplicates", figures.floorHistoryDuplicate);
    if (figures.paced.faults != 0) std::fprintf(out, "  FAULTS: paced session: %d\n", figures.paced.faults);
    for (const std::string& problem : figures.problems) std::fprintf(out, "  PROBLEM: %s\n", problem.c_str());
}

}  // namespace bench
