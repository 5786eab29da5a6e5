// tollvue-bench-ledger-view: the ledger window's and tollvue-ledger's
// figures on 1,000,000 records, each beside a reference taken in the same
// run: the monthly summary beside the same GROUP BY through SQLite's C API,
// opening the window beside opening it on 1,000 records, re-filtering by a
// road beside the same query in the sqlite3 shell, and the peak memory of
// summary and of the window beside the same on 1,000 records.
//   tollvue-bench-ledger-view [--records N]
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTableView>

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ledger/ledger_file.h"
#include "ledger/selection_sql.h"
#include "ledger_ui/ledger_source.h"
#include "ledger_ui/ledger_summary.h"
#include "ledger_ui/ledger_window.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kRepetitions = 7;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

template <typename Work>
double MedianMilliseconds(Work work) {
    std::vector<double> times;
    for (int i = 0; i < kRepetitions; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    return Median(times);
}

// Seven places, forty fees, 27 records a day from 2016 on.
bool WriteLedger(const std::string& path, int count) {
    static const int kPlaces[][2] = {{110, 211}, {110, 214}, {120, 301}, {130, 401}, {140, 501}, {150, 601}, {170, 701}};
    LedgerFile file;
    if (!file.Open(path)) return false;
    std::vector<LedgerRecord> batch;
    const std::chrono::sys_days first = std::chrono::sys_days{std::chrono::year{2016} / 1 / 1};
    for (int i = 0; i < count; ++i) {
        LedgerRecord r;
        r.date = std::chrono::year_month_day{first + std::chrono::days{i / 27}};
        r.time = std::chrono::seconds{(i % 27) * 3000 + i % 60};
        r.entry = {kPlaces[i % 7][0], kPlaces[i % 7][1]};
        r.exit = {kPlaces[(i / 7) % 7][0], kPlaces[(i / 7) % 7][1]};
        r.fee = 100 + (i % 40) * 10;
        r.entryName.route = "東浜自動車道";
        r.readAt = std::chrono::sys_seconds{std::chrono::sys_days{std::chrono::year{2026} / 11 / 4}};
        r.device = "/dev/ttyUSB0";
        r.vehicle = i % 2 == 0 ? "品川300あ1234" : "品川300い5678";
        batch.push_back(std::move(r));
        if (batch.size() == 50000 || i + 1 == count) {
            if (!file.Add(batch)) return false;
            batch.clear();
        }
    }
    return true;
}

void Row(const char* measure, const std::string& value, const std::string& reference, double ratio,
         const char* target, bool met) {
    char ratioText[32];
    std::snprintf(ratioText, sizeof ratioText, "%.2f ×", ratio);
    std::printf("%-62s | %12s | %34s | %8s | %-14s | %s\n", measure, value.c_str(), reference.c_str(), ratioText, target,
                met ? "yes" : "NO");
}

std::string Ms(double ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", ms);
    return text;
}

std::string MiB(long kib) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(kib) / 1024.0);
    return text;
}

// The peak resident memory of a program run to its end, in KiB; -1 on failure.
long PeakKib(const std::vector<std::string>& arguments) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(126);
        std::vector<char*> argv;
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage {};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return -1;
    }
    return usage.ru_maxrss;
}

// Until the records' first rows are painted.
class FirstPaint : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted = true;
        return false;
    }
};

// The milliseconds from opening the ledger to the window's first painted rows.
double OpenAndPaint(const std::string& path) {
    QElapsedTimer timer;
    timer.start();
    LedgerWindow window(OpenLedgerFileSource(path), std::make_unique<NameBook>());
    auto* view = window.findChild<QTableView*>(QStringLiteral("records"));
    FirstPaint first;
    view->viewport()->installEventFilter(&first);
    window.resize(1000, 640);
    window.show();
    while (!first.painted) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    view->viewport()->removeEventFilter(&first);
    QApplication::processEvents();  // what waited for the paint
    return ms;
}

template <typename Timed>
double MedianOf(Timed timed) {
    std::vector<double> times;
    for (int i = 0; i < kRepetitions; ++i) times.push_back(timed());
    return Median(times);
}

// The child for the window's memory: opened, painted, scrolled to the end
// and back, the months tab looked at.
int WindowChild(const char* path) {
    LedgerWindow window(OpenLedgerFileSource(path), std::make_unique<NameBook>());
    window.resize(1000, 640);
    window.show();
    auto* view = window.findChild<QTableView*>(QStringLiteral("records"));
    for (const int to : {view->verticalScrollBar()->maximum(), view->verticalScrollBar()->maximum() / 2, 0}) {
        view->verticalScrollBar()->setValue(to);
        view->viewport()->repaint();
        QApplication::processEvents();
    }
    window.ShowMonth(QStringLiteral("2016-01"));
    QApplication::processEvents();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--window-child") == 0) return WindowChild(argv[2]);
    int records = 1000000;
    if (argc == 3 && std::strcmp(argv[1], "--records") == 0) records = std::atoi(argv[2]);

    test_support::TempDir folder;
    const std::string large = folder / "large.sqlite3";
    const std::string small = folder / "small.sqlite3";
    std::fprintf(stderr, "... writing ledgers of %d and 1,000 records\n", records);
    if (!WriteLedger(large, records) || !WriteLedger(small, 1000)) {
        std::fprintf(stderr, "the ledgers could not be written\n");
        return 1;
    }
    char count[32];
    std::snprintf(count, sizeof count, "%d", records);
    std::printf("%-62s | %12s | %34s | %8s | %-14s | %s\n", "measure", "Tollvue", "reference", "ratio", "target", "met?");

    {
        LedgerSource source = OpenLedgerFileSource(large);
        NameBook names;
        std::vector<ShownTotal> totals;
        const double ours = MedianMilliseconds([&] { NamedTotals(*source.queries, {}, TotalsBy::Month, names, totals); });
        sqlite3* db = nullptr;
        sqlite3_open_v2(large.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        const double plain = MedianMilliseconds([&] {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(db, "SELECT substr(date, 1, 7), NULL, COUNT(*), COALESCE(SUM(fee), 0) FROM records GROUP BY 1 ORDER BY 1",
                               -1, &statement, nullptr);
            while (sqlite3_step(statement) == SQLITE_ROW) {
            }
            sqlite3_finalize(statement);
        });
        sqlite3_close(db);
        Row((std::string("monthly summary, ") + count + " records").c_str(), Ms(ours), Ms(plain) + " GROUP BY, C API",
            ours / plain, "≤ 1.5 ×", ours <= 1.5 * plain);
    }

    {
        const double opened = MedianOf([&] { return OpenAndPaint(large); });
        const double opened1k = MedianOf([&] { return OpenAndPaint(small); });
        Row((std::string("window opened to its first painted rows, ") + count).c_str(), Ms(opened),
            Ms(opened1k) + " on 1,000 records", opened / opened1k, "≤ 1.5 ×", opened <= 1.5 * opened1k);
    }

    {
        LedgerSource source = OpenLedgerFileSource(large);
        NameBook names;
        LedgerTableModel model;
        model.SetSource(source.queries.get(), &names);
        QTableView view;
        view.setModel(&model);
        view.resize(1000, 640);
        view.show();
        QApplication::processEvents();
        LedgerFilter road;
        road.text = QStringLiteral("130");
        std::vector<double> times;
        for (int i = 0; i < kRepetitions; ++i) {
            model.SetFilter({});
            model.CountNow();
            QElapsedTimer timer;
            timer.start();
            model.SetFilter(road);
            model.CountNow();
            view.viewport()->repaint();
            times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
        const double ours = Median(times);
        // The window's own statements for the road (its first page and its
        // count), with the same binds, as the shell runs them.
        const std::string script = folder / "road.sql";
        {
            const RecordSelection selection = SelectionOf(road, names);
            SqlStatement page = RecordsStatement(selection, {}, SqlDialect::Sqlite);
            page.text += " LIMIT 200 OFFSET 0";
            SqlStatement total;
            total.text = "SELECT COUNT(*), COALESCE(SUM(fee), 0) FROM records";
            AppendWhere(total, selection, SqlDialect::Sqlite);
            std::FILE* out = std::fopen(script.c_str(), "w");
            for (const auto& [name, value] : page.binds) {
                if (value.Integer() != nullptr) {
                    std::fprintf(out, ".parameter set :%s %lld\n", name.c_str(), static_cast<long long>(*value.Integer()));
                } else if (value.Text() != nullptr) {
                    std::fprintf(out, ".parameter set :%s \"'%s'\"\n", name.c_str(), value.Text()->c_str());
                }
            }
            std::fprintf(out, "%s;\n%s;\n", page.text.c_str(), total.text.c_str());
            std::fclose(out);
        }
        const std::string shell = "sqlite3 '" + large + "' < '" + script + "' > /dev/null";
        const double plain = MedianMilliseconds([&] {
            if (std::system(shell.c_str()) != 0) std::fprintf(stderr, "... the shell failed\n");
        });
        Row("re-filtering by a road and painting", Ms(ours), Ms(plain) + " same query, sqlite3 shell", ours / plain,
            "≤ 1.5 ×", ours <= 1.5 * plain);
    }

    {
        const std::string tool = TOLLVUE_LEDGER_TOOL;
        const long summary = PeakKib({tool, "summary", "--ledger", large});
        const long summary1k = PeakKib({tool, "summary", "--ledger", small});
        Row((std::string("peak memory of summary, ") + count).c_str(), MiB(summary), MiB(summary1k) + " on 1,000",
            static_cast<double>(summary) / static_cast<double>(summary1k), "≤ 1,000 + 32 MiB",
            summary > 0 && summary1k > 0 && summary <= summary1k + 32 * 1024);
        const long window = PeakKib({argv[0], "--window-child", large});
        const long window1k = PeakKib({argv[0], "--window-child", small});
        Row((std::string("peak memory of the window, ") + count).c_str(), MiB(window), MiB(window1k) + " on 1,000",
            static_cast<double>(window) / static_cast<double>(window1k), "≤ 1,000 + 32 MiB",
            window > 0 && window1k > 0 && window <= window1k + 32 * 1024);
    }
    return 0;
}
