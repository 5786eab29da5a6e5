/*
 * Times the database loader and the CSV export inside this process, each against a plain transfer
 * of the same bytes. RunMicroParts prepares the input, registers two benchmarks for each part,
 * runs them together and then fills in the figures. The benchmark's name is the key that joins the
 * steps: the reference's name is the part's with " (reference)" added, and the collector files its
 * medians under both. The library's registry belongs to the whole process, so it is emptied before
 * the function returns.
 */
#include "bench/micro_parts.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <vector>

#include "bench/workload.h"
#include "database/route_gate_loader.h"
#include "database/text_mode_reader.h"
#include "history/csv_export.h"
#include "history/file_replace.h"

namespace bench {
namespace {

// The printed notes of the report say "median of 5 repetitions" in plain text, so a change here
// needs one there.
constexpr int kRepetitions = 5;
// The library repeats the loop until a repetition has lasted this long, so one benchmark measures
// for at least 5 × 0.05 = 0.25 s.
constexpr double kMinSecondsPerRepetition = 0.05;
constexpr int kExportedRecords = 100;

// Keeps the median of every benchmark's repetitions, by name.
class MedianCollector : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                // function_name is the name as registered, without the suffixes the library adds
                // for minimum time and repetitions, so the later lookup matches. The time is per
                // iteration, in the unit that Register sets.
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
    }
    std::map<std::string, double> medians;  // microseconds
};

// As the program's start-up reads it: binary, with the text mode done by the
// reader, into a table that starts empty.
void LoadDatabase(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (file == nullptr) {
            state.SkipWithError("cannot open the database");
            return;
        }
        TextModeReader reader([file](char* buffer, std::size_t size) { return std::fread(buffer, 1, size, file); });
        // A new vector in each iteration keeps the growth of the table in the measured time.
        std::vector<RouteGateEntry> entries;
        ReadRouteGateEntries(reader, entries, [](int) {});
        std::fclose(file);
        benchmark::DoNotOptimize(entries.data());
    }
}

// Opens, reads and closes as the loader's benchmark does but leaves the bytes alone, so the
// difference between the two is the parsing.
void ReadBytes(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (file == nullptr) {
            state.SkipWithError("cannot open the database");
            return;
        }
        char buffer[4096];
        std::size_t total = 0;
        while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, file)) total += n;
        std::fclose(file);
        benchmark::DoNotOptimize(total);
    }
}

// As Save does once the name is chosen: the file's bytes, then the safe
// replacement of the target.
void ExportRecords(benchmark::State& state, const std::vector<HistoryRecord>& records, const std::string& path) {
    for (auto _ : state) {
        // The text is built inside the loop, so formatting counts as part of the export; the
        // reference gets its bytes ready-made.
        const std::string bytes = HistoryCsvFile(records, static_cast<int>(records.size()));
        if (WriteWholeFile(path.c_str(), bytes) != FileWriteResult::Written) {
            state.SkipWithError("the export failed");
            return;
        }
    }
}

// The least a durable write does: the export's own writer makes its file
// durable too.
void WriteBytes(benchmark::State& state, const std::string& bytes, const std::string& path) {
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) {
            state.SkipWithError("cannot write");
            return;
        }
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        // The order matters: fsync covers only what the kernel already holds, so stdio's buffer
        // has to go out first.
        std::fflush(file);
        fsync(fileno(file));
        std::fclose(file);
    }
}

// The body is copied into the registered function because it runs later, when the caller's loop
// variables are gone.
void Register(const std::string& name, const std::function<void(benchmark::State&)>& body) {
    benchmark::RegisterBenchmark(name.c_str(), [body](benchmark::State& state) { body(state); })
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(kMinSecondsPerRepetition)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true);
}

}  // namespace

std::vector<MicroResult> RunMicroParts(const std::string& folder) {
    std::vector<MicroResult> results;
    for (const auto& [lines, count] : {std::pair{2000, "2,000"}, std::pair{20000, "20,000"}}) {
        const std::string path = folder + "/etcdatabase-" + std::to_string(lines) + ".csv";
        // The unnamed stream closes at the end of this statement, so the file is complete before a
        // benchmark opens it.
        std::ofstream(path, std::ios::binary) << DatabaseText(lines);
        const std::string name = std::string("database load, ") + count + " lines";
        Register(name, [path](benchmark::State& state) { LoadDatabase(state, path); });
        Register(name + " (reference)", [path](benchmark::State& state) { ReadBytes(state, path); });
        // The zeros hold the place until the benchmarks have run.
        results.push_back({name, 0, 0, "read"});
    }

    const std::vector<HistoryRecord> records = NamedRecords(kExportedRecords);
    const std::string exportPath = folder + "/export.csv";
    const std::string plainPath = folder + "/plain.csv";
    const std::string bytes = HistoryCsvFile(records, kExportedRecords);
    const std::string name = "CSV export, " + std::to_string(kExportedRecords) + " records";
    Register(name, [records, exportPath](benchmark::State& state) { ExportRecords(state, records, exportPath); });
    Register(name + " (reference)",
             [bytes, plainPath](benchmark::State& state) { WriteBytes(state, bytes, plainPath); });
    results.push_back({name, 0, 0, "write, fsync"});

    MedianCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::ClearRegisteredBenchmarks();
    for (MicroResult& result : results) {
        // A name without a median reads as 0, since operator[] inserts it.
        result.tollvueMicroseconds = collector.medians[result.name];
        result.referenceMicroseconds = collector.medians[result.name + " (reference)"];
    }
    return results;
}

}  // namespace bench
