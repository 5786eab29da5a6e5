// tollvue-read: reads the unit's history without a window. It answers the
// unit exactly as the window does, keeps each record once, and writes the
// records as JSON lines and as the window's CSV file.
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <memory>

#include "database/route_gate_names.h"
#include "history/file_replace.h"
#include "history/record_table.h"
#include "ledger/fleet_texts.h"
#include "ledger/ledger_settings.h"
#include "ledger/ledger_writer.h"
#include "ledger/ledger_problem.h"
#include "ledger/pg_setting.h"
#include "ledger/sync_thread.h"
#include "reader/device_watch.h"
#include "reader/exit_codes.h"
#include "reader/progress.h"
#include "reader/read_session.h"
#include "reader/reader_options.h"
#include "reader/reader_output.h"
#include "reader/reader_texts.h"
#include "reader/regular_file.h"
#include "reader/stop_signals.h"
#include "serial/serial_line.h"

namespace {

QString Tr(const char* utf8) { return QString::fromUtf8(utf8); }
std::string Text(const QString& text) { return text.toStdString(); }

// Names every road and gate it can; a database that is missing where none
// was named leaves every name NONE.
int LoadDatabase(const ReaderOptions& options, const ReaderTexts& texts, Progress& progress,
                 RouteGateNames& names) {
    int error = 0;
    std::string cause;
    std::FILE* file = OpenRegularFileForReading(options.database, error, cause);
    if (file == nullptr) {
        if (!options.databaseNamed && error == ENOENT) {
            progress.Message(Text(Tr(texts.noDatabase).arg(QString::fromStdString(options.database))));
            return exit_code::kDone;
        }
        progress.Message(Text(Tr(texts.databaseFailed).arg(QString::fromStdString(options.database + ": " + cause))));
        return exit_code::kDatabase;
    }
    const bool loaded = names.Load(file, [&](int line) { progress.Message(Text(Tr(texts.databaseLine).arg(line))); });
    std::fclose(file);
    if (!loaded) {
        progress.Message(Text(Tr(texts.databaseFailed).arg(QString::fromStdString(options.database))));
        return exit_code::kDatabase;
    }
    return exit_code::kDone;
}

class Reader {
public:
    Reader(const ReaderOptions& options, const ReaderTexts& texts, Progress& progress, RecordTable& table,
           LedgerWriter* ledger, SyncThread* sync)
        : m_options(options),
          m_texts(texts),
          m_progress(progress),
          m_table(table),
          m_output(
              table, progress, texts, options.jsonl,
              [this, sync] {
                  if (!m_options.follow) return;
                  WriteCsv();
                  // Never waits: the sync runs on its own thread.
                  if (sync != nullptr) sync->Request();
              },
              ledger, SerialLine::DevicePath(options.device)),
          m_session(m_line, m_signals.StopFd(), m_output) {}

    int Run() {
        const long silence = m_options.timeoutSeconds < 0 ? -1 : m_options.timeoutSeconds * 1000;
        if (const int opened = OpenLine(false, silence); opened != exit_code::kDone) {
            return opened == exit_code::kTimedOut ? Finish(opened) : opened;
        }
        for (;;) {
            switch (m_session.Run(!m_options.follow, silence)) {
            case SessionEnd::HistoryEnd:
                return Finish(exit_code::kDone);
            case SessionEnd::Stopped:
                m_progress.Message(m_texts.interrupted);
                return Finish(exit_code::Interrupted(m_signals.Received()));
            case SessionEnd::TimedOut:
                m_progress.Message(Text(Tr(m_texts.timedOut).arg(m_options.timeoutSeconds)));
                return Finish(exit_code::kTimedOut);
            case SessionEnd::Lost:
                m_progress.Message(Text(Tr(m_texts.portGone).arg(Device())));
                m_line.Close();
                if (!m_options.follow) return Finish(exit_code::kPort);
                if (const int opened = OpenLine(true, silence); opened != exit_code::kDone) return Finish(opened);
                m_session.DropHeld();
                break;
            }
        }
    }

private:
    QString Device() const { return QString::fromStdString(m_options.device); }

    // Without --follow a port that does not open ends the reader. With it,
    // a device that is not there (yet, or again) is waited for, and so is
    // one that comes back before it may be opened; no longer than the
    // silence allowed (below 0: no limit).
    int OpenLine(bool cameBack, long silenceMilliseconds) {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(silenceMilliseconds, 0L));
        bool told = false;
        bool mustChange = false;
        for (;;) {
            const std::string device = SerialLine::DevicePath(m_options.device);
            if (DeviceExists(device) || !m_options.follow) {
                const SerialLine::Problem problem = m_line.Open(m_options.device);
                if (problem == SerialLine::Problem::None) {
                    if (cameBack || told) m_progress.Note(Text(Tr(m_texts.portBack).arg(Device())));
                    return exit_code::kDone;
                }
                const bool transient = m_options.follow && (cameBack || problem == SerialLine::Problem::NoDevice);
                if (!transient) {
                    m_progress.Message(Text(Tr(m_texts.portFailed)
                                                .arg(QString::fromStdString(PortFailureFor(
                                                    m_texts, m_line, m_options.device, problem)))));
                    return m_signals.Received() != 0 ? exit_code::Interrupted(m_signals.Received()) : exit_code::kPort;
                }
                mustChange = true;
            }
            if (!told) {
                m_progress.Note(Text(Tr(m_texts.portWaiting).arg(Device())));
                told = true;
            }
            long left = -1;
            if (silenceMilliseconds >= 0) {
                left = std::max(0L, static_cast<long>(
                                        std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count()));
            }
            switch (WaitForDeviceChange(device, m_signals.StopFd(), mustChange, left)) {
            case DeviceChange::Changed:
                mustChange = false;
                break;
            case DeviceChange::Stopped:
                m_progress.Message(m_texts.interrupted);
                return exit_code::Interrupted(m_signals.Received());
            case DeviceChange::Failed:
                m_progress.Message(Text(Tr(m_texts.portGone).arg(Device())));
                return exit_code::kPort;
            case DeviceChange::TimedOut:
                m_progress.Message(Text(Tr(m_texts.timedOut).arg(m_options.timeoutSeconds)));
                return exit_code::kTimedOut;
            }
        }
    }

    int Finish(int code) {
        m_line.Close();
        if (!WriteCsv()) return exit_code::kCsv;
        return code;
    }

    bool WriteCsv() {
        if (m_options.csv.empty()) return true;
        const FileWriteResult result = WriteWholeFileAtSystemPath(m_options.csv, m_table.CsvFile());
        if (result != FileWriteResult::Written) {
            const char* cause = result == FileWriteResult::OpenFailed ? m_texts.csvOpenFailed : m_texts.csvWriteFailed;
            m_progress.Message(Text(Tr(m_texts.csvFailed).arg(QString::fromStdString(m_options.csv), Tr(cause))));
            return false;
        }
        m_progress.Note(Text(Tr(m_texts.csvWritten).arg(QString::fromStdString(m_options.csv)).arg(m_table.Count())));
        return true;
    }

    const ReaderOptions& m_options;
    const ReaderTexts& m_texts;
    Progress& m_progress;
    RecordTable& m_table;
    SerialLine m_line;
    StopSignals m_signals;  // before the session, which waits on it
    ReaderOutput m_output;
    ReadSession m_session;
};

}  // namespace

int main(int argc, char* argv[]) {
    // Before any thread exists, so that only the signal thread takes them.
    StopSignals::Block();

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("tollvue-read");
    QCoreApplication::setApplicationVersion(TOLLVUE_VERSION);
    QTranslator qtTexts;
    if (qtTexts.load(QLocale::system(), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&qtTexts);
    }
    const ReaderTexts& texts = TextsForLocale();

    ReaderOptions options;
    std::string message;
    switch (ParseReaderOptions(app, texts, "./Tollvue.ini", options, message)) {
    case ParseResult::Run:
        break;
    case ParseResult::Exit:
        return exit_code::kDone;
    case ParseResult::Usage:
        std::fprintf(stderr, "tollvue-read: %s\n", message.c_str());
        std::fprintf(stderr, "%s\n", texts.usageHint);
        return exit_code::kUsage;
    }

    Progress progress(stderr, isatty(STDERR_FILENO) == 1, options.quiet);
    RouteGateNames names;
    if (const int loaded = LoadDatabase(options, texts, progress, names); loaded != exit_code::kDone) return loaded;
    RecordTable table(names);
    // Declared before the reader, so that every queued record is written
    // when the reader has ended, however it ended.
    std::unique_ptr<LedgerWriter> ledger;
    // Ended before the ledger's last write, and within 2 s whatever the server does.
    std::unique_ptr<SyncThread> sync;
    if (!options.noLedger) {
        const LedgerSettings settings = ReadLedgerSettings();
        const std::string path = options.ledger.empty() ? settings.path : options.ledger;
        LedgerEvents events;
        // Lines of their own, from the writer's thread: stdio keeps each whole.
        events.failed = [&texts](const LedgerFailure& failure, int) {
            const auto cause = static_cast<std::size_t>(failure.problem);
            QString because = Tr(texts.ledgerCauses[cause < std::size(texts.ledgerCauses) ? cause : 0]);
            if (!failure.detail.empty()) because += ": " + QString::fromStdString(failure.detail);
            std::fprintf(stderr, "tollvue-read: %s\n",
                         Tr(texts.ledgerFailed).arg(QString::fromStdString(failure.file), because).toUtf8().constData());
        };
        events.keptUnreadable = [&texts](int count) {
            std::fprintf(stderr, "tollvue-read: %s\n", Tr(texts.ledgerUnreadable).arg(count).toUtf8().constData());
        };
        ledger = std::make_unique<LedgerWriter>(path, settings.vehicle, std::move(events));
        PgSetting server;
        std::string refused;
        const bool japanese = IsJapanese(texts);
        if (options.follow && !settings.service.empty() &&
            ParsePgSetting(settings.service, server, refused) != PgSettingFault::None) {
            // Told at once, not after the first card; the reader goes on without.
            SyncReport report;
            report.outcome = SyncOutcome::SettingRefused;
            report.detail = refused;
            for (const std::string& line : SyncProblemLines(report, japanese)) {
                std::fprintf(stderr, "tollvue-read: sync: %s\n", line.c_str());
            }
        } else if (options.follow && !settings.service.empty()) {
            const bool quiet = options.quiet;
            LedgerWriter* writer = ledger.get();
            sync = std::make_unique<SyncThread>(path, settings.service, [writer] { writer->Flush(); },
                                                [japanese, quiet](const SyncReport& report) {
                // Lines of their own, from the sync's thread, as the writer's.
                const std::vector<std::string> problems = SyncProblemLines(report, japanese);
                if (!quiet || !problems.empty()) {
                    std::fprintf(stderr, "tollvue-read: sync: %s\n", SyncCountsText(report, japanese).c_str());
                }
                for (const std::string& line : problems) std::fprintf(stderr, "tollvue-read: sync: %s\n", line.c_str());
            });
        }
    }
    int code = exit_code::kDone;
    {
        Reader reader(options, texts, progress, table, ledger.get(), sync.get());
        code = reader.Run();
    }
    sync.reset();
    if (ledger) {
        // Every record of the run has had its last try; one that is not in
        // the ledger is never silent.
        const LedgerCounts counts = ledger->Finish();
        if (counts.notKept > 0) {
            progress.Message(Text(Tr(texts.ledgerNotKept).arg(counts.notKept)));
            if (code == exit_code::kDone) code = exit_code::kLedger;
        }
    }
    return code;
}
