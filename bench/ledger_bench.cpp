// tollvue-bench-ledger: the ledger's figures, each beside a reference taken
// in the same run. Adding a record to a large ledger beside adding it to a
// small one; importing a saved list of 100,000 records. (The sync row comes
// back with the server's side of the ledger core.)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ledger/ledger_file.h"
#include "ledger/saved_list.h"
#include "platform/codepage/cp932.h"
#include "tests/ledger/ledger_testing.h"
#include "tests/support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A different date and minute for every i, the rest as the ledger tests
// keep it.
LedgerRecord Trip(int i) {
    // The index counts minutes, in months of 28 days so that each date exists: 1440 a day, 40320 a
    // month, 483840 a year. For i = 200000 the month is 1 + 4 = 5, the day 1 + 138 % 28 = 27 and
    // the time 21:20, so 2010-05-27 21:20.
    char date[16];
    char time[16];
    std::snprintf(date, sizeof date, "20%02d-%02d-%02d", 10 + i / 483840, 1 + (i / 40320) % 12, 1 + (i / 1440) % 28);
    std::snprintf(time, sizeof time, "%02d:%02d:00", (i / 60) % 24, i % 60);
    return ledger_testing::Trip(date, time);
}

void Fill(LedgerFile& file, int count) {
    std::vector<LedgerRecord> batch;
    for (int i = 0; i < count; ++i) {
        batch.push_back(Trip(i));
        if (batch.size() == 10000 || i + 1 == count) {
            file.Add(batch);
            batch.clear();
        }
    }
}

// The median time of adding one new record, each in a transaction of its
// own as the writer commits it.
double MedianAdd(LedgerFile& file, int first, int times) {
    std::vector<double> seconds;
    for (int i = 0; i < times; ++i) {
        const std::vector<LedgerRecord> one = {Trip(first + i)};
        const auto start = Clock::now();
        file.Add(one);
        seconds.push_back(Seconds(Clock::now() - start));
    }
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2];
}

// The column widths are those of the heading that main prints, so the two have to change together.
void Row(const char* measure, const std::string& value, const std::string& reference, const std::string& ratio,
         const char* target, const char* met) {
    std::printf("%-50s | %14s | %22s | %10s | %-10s | %s\n", measure, value.c_str(), reference.c_str(), ratio.c_str(),
                target, met);
}

std::string Format(double value, int decimals, const char* unit) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f%s", decimals, value, unit);
    return text;
}

}  // namespace

int main() {
    test_support::TempDir folder;
    std::printf("%-50s | %14s | %22s | %10s | %-10s | %s\n", "measure", "Tollvue", "reference", "ratio", "target",
                "met?");

    {
        LedgerFile large;
        LedgerFile small;
        large.Open(folder / "large.sqlite3");
        small.Open(folder / "small.sqlite3");
        Fill(large, 1000000);
        Fill(small, 100);
        // Taken in turns, so that both see the same disk and load.
        double largeAdd = 0;
        double smallAdd = 0;
        for (int round = 0; round < 5; ++round) {
            largeAdd += MedianAdd(large, 2000000 + round * 40, 40);
            smallAdd += MedianAdd(small, 2000000 + round * 40, 40);
        }
        const double ratio = largeAdd / smallAdd;
        Row("keep one record, 1,000,000-record ledger, median", Format(largeAdd / 5 * 1e6, 0, " µs"),
            Format(smallAdd / 5 * 1e6, 0, " µs at 100 records"), Format(ratio, 2, " ×"), "≤ 1.5 ×",
            ratio <= 1.5 ? "yes" : "NO");
    }

    {
        std::string list = cp932::FromUtf8Lossy(
            "日付,時間,(入口)路線名称,(入口)路線番号,(入口)料金所名称,(入口)料金所番号,"
            "(出口)路線名称,(出口)路線番号,(出口)料金所名称,(出口)料金所番号,料金\r\n");
        for (int i = 0; i < 100000; ++i) {
            const LedgerRecord r = Trip(i);
            const std::string date = IsoDate(r.date);
            const std::string time = IsoTime(r.time);
            list += cp932::FromUtf8Lossy(date.substr(0, 4) + "年" + date.substr(5, 2) + "月" + date.substr(8, 2) + "日," +
                                         time.substr(0, 2) + "時" + time.substr(3, 2) + "分" + time.substr(6, 2) +
                                         "秒,東浜自動車道,110,港北料金所,211,,120,,305,1350\r\n");
        }
        const auto start = Clock::now();
        const SavedList parsed = ParseSavedList(list, "import:bench.csv", *ParseIsoInstant("2026-12-16T06:00:00Z"), "");
        const auto parsedAt = Clock::now();
        LedgerFile file;
        file.Open(folder / "import.sqlite3");
        file.Add(parsed.records);
        const double total = Seconds(Clock::now() - start);
        Row("import a saved list of 100,000 records", Format(total, 2, " s"),
            Format(Seconds(parsedAt - start), 2, " s parsing alone"),
            Format(static_cast<double>(parsed.records.size()) / total, 0, " /s"), "-", "");
    }
    return 0;
}
