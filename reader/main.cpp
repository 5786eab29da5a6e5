// tollvue-read: reads the unit's history without a window. It answers the
// unit exactly as the window does, keeps each record once, and writes the
// records as JSON lines and as the window's CSV file.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <memory>

#include "database/route_gate_names.h"
#include "history/file_replace.h"
#include "history/record_table.h"
#include "reader/device_watch.h"
#include "reader/exit_codes.h"
#include "reader/progress.h"
#include "reader/read_session.h"
#include "reader/reader_ledger.h"
#include "reader/reader_options.h"
#include "reader/reader_output.h"
#include "reader/reader_texts.h"
#include "reader/regular_file.h"
#include "reader/stop_signals.h"
#include "reader/text_format.h"
#include "serial/serial_line.h"

namespace {

// Names every road and gate it can; a database that is missing where none
// was named leaves every name NONE.
int LoadDatabase(const ReaderOptions& options, const ReaderTexts& texts, Progress& progress,
                 RouteGateNames& names) {
    int error = 0;
    std::string cause;
    std::FILE* file = OpenRegularFileForReading(options.database, error, cause);
    if (file == nullptr) {
        if (!options.databaseNamed && error == ENOENT) {
            progress.Message(FillText(texts.noDatabase, {options.database}));
            return exit_code::kDone;
        }
        progress.Message(FillText(texts.databaseFailed, {options.database + ": " + cause}));
        return exit_code::kDatabase;
    }
    const bool loaded =
        names.Load(file, [&](int line) { progress.Message(FillText(texts.databaseLine, {std::to_string(line)})); });
    std::fclose(file);
    if (!loaded) {
        progress.Message(FillText(texts.databaseFailed, {options.database}));
        return exit_code::kDatabase;
    }
    return exit_code::kDone;
}

// tollvue.conf: the one named, which must be readable when it is there,
// or the user's own.
int LoadSettings(const ReaderOptions& options, const ReaderTexts& texts, Progress& progress,
                 ReaderSettings& settings) {
    if (options.config.empty()) {
        settings = ReadReaderSettings(DefaultSettingsFile());
        return exit_code::kDone;
    }
    int error = 0;
    std::string cause;
    if (std::FILE* file = OpenRegularFileForReading(options.config, error, cause); file != nullptr) {
        std::fclose(file);
    } else if (error == ENOENT) {
        progress.Message(FillText(texts.configMissing, {options.config}));
    } else {
        progress.Message(FillText(texts.configFailed, {options.config + ": " + cause}));
        return exit_code::kDatabase;
    }
    settings = ReadReaderSettings(options.config);
    return exit_code::kDone;
}

class Reader {
public:
    Reader(const ReaderOptions& options, const ReaderTexts& texts, Progress& progress, RecordTable& table,
           ReaderLedger* ledger, const std::string& vehicle)
        : m_options(options),
          m_texts(texts),
          m_progress(progress),
          m_table(table),
          m_output(
              table, progress, texts, options.jsonl,
              [this, ledger] {
                  if (!m_options.follow) return;
                  WriteCsv();
                  if (ledger != nullptr) ledger->RequestSync();
              },
              ledger, SerialLine::DevicePath(options.device), vehicle),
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
                m_progress.Message(FillText(m_texts.timedOut, {std::to_string(m_options.timeoutSeconds)}));
                return Finish(exit_code::kTimedOut);
            case SessionEnd::Lost:
                m_progress.Message(FillText(m_texts.portGone, {Device()}));
                m_line.Close();
                if (!m_options.follow) return Finish(exit_code::kPort);
                if (const int opened = OpenLine(true, silence); opened != exit_code::kDone) return Finish(opened);
                m_session.DropHeld();
                break;
            }
        }
    }

private:
    // The port as the user named it and, for COMn, the device it stands for.
    std::string Device() const { return PortNameFor(m_texts, m_options.device); }

    // Without --follow a port that does not open ends the reader. With it,
    // a device that is not there (yet, or again) is waited for, and so is
    // one that comes back before it may be opened; no longer than the
    // silence allowed (below 0: no limit). COMn is waited for at its link,
    // so a link made again, to another device, is seen.
    int OpenLine(bool cameBack, long silenceMilliseconds) {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(silenceMilliseconds, 0L));
        bool told = false;
        bool mustChange = false;
        for (;;) {
            const std::string device = SerialLine::WatchedPath(m_options.device);
            if (DeviceExists(device) || !m_options.follow) {
                const SerialLine::Problem problem = m_line.Open(m_options.device);
                if (problem == SerialLine::Problem::None) {
                    if (cameBack || told) m_progress.Note(FillText(m_texts.portBack, {Device()}));
                    return exit_code::kDone;
                }
                const bool transient = m_options.follow && (cameBack || problem == SerialLine::Problem::NoDevice);
                if (!transient) {
                    m_progress.Message(FillText(m_texts.portFailed,
                                                {PortFailureFor(m_texts, m_line, m_options.device, problem)}));
                    return m_signals.Received() != 0 ? exit_code::Interrupted(m_signals.Received()) : exit_code::kPort;
                }
                mustChange = true;
            }
            if (!told) {
                m_progress.Note(FillText(m_texts.portWaiting, {Device()}));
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
                m_progress.Message(FillText(m_texts.portGone, {Device()}));
                return exit_code::kPort;
            case DeviceChange::TimedOut:
                m_progress.Message(FillText(m_texts.timedOut, {std::to_string(m_options.timeoutSeconds)}));
                return exit_code::kTimedOut;
            }
        }
    }

    // Ends a reading: the line is closed before the file is written, and a failed write replaces
    // the code, so a time-out would come out as kCsv. After a loss without --follow the line is
    // already closed, so Close must bear a second call.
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
            m_progress.Message(FillText(m_texts.csvFailed, {m_options.csv, cause}));
            return false;
        }
        m_progress.Note(FillText(m_texts.csvWritten, {m_options.csv, std::to_string(m_table.Count())}));
        return true;
    }

    const ReaderOptions& m_options;
    const ReaderTexts& m_texts;
    Progress& m_progress;
    RecordTable& m_table;
    // Members are built in this order and destroyed in reverse. The session is built from the
    // line, the signals and the output, so it must stay last.
    SerialLine m_line;
    StopSignals m_signals;  // before the session, which waits on it
    ReaderOutput m_output;
    ReadSession m_session;
};

}  // namespace

int main(int argc, char* argv[]) {
    // Before any thread exists, so that only the signal thread takes them.
    StopSignals::Block();
    std::setlocale(LC_ALL, "");
    const ReaderTexts& texts = TextsForLocale();

    ReaderOptions options;
    std::string text;
    switch (ParseReaderOptions(argc, argv, texts, "./Tollvue.ini", options, text)) {
    case ParseResult::Run:
        break;
    case ParseResult::Exit:
        std::fputs(text.c_str(), stdout);
        return exit_code::kDone;
    case ParseResult::Usage:
        std::fprintf(stderr, "tollvue-read: %s\n", text.c_str());
        std::fprintf(stderr, "%s\n", texts.usageHint);
        return exit_code::kUsage;
    }

    Progress progress(stderr, isatty(STDERR_FILENO) == 1, options.quiet);
    RouteGateNames names;
    if (const int loaded = LoadDatabase(options, texts, progress, names); loaded != exit_code::kDone) return loaded;
    ReaderSettings settings;
    if (const int loaded = LoadSettings(options, texts, progress, settings); loaded != exit_code::kDone) return loaded;
    RecordTable table(names);
    // Declared before the reader, so that every queued record is written
    // when the reader has ended, however it ended. Following, each history
    // end also sends the ledger to the fleet server.
    std::unique_ptr<ReaderLedger> ledger;
    if (!options.noLedger) ledger = std::make_unique<ReaderLedger>(options.ledger, settings, texts, options.follow);
    int code = exit_code::kDone;
    {
        Reader reader(options, texts, progress, table, ledger.get(), settings.vehicle);
        code = reader.Run();
    }
    // A record of the run that is not in the ledger is never silent.
    if (const int notKept = ledger ? ledger->Finish() : 0; notKept > 0) {
        progress.Message(FillText(texts.ledgerNotKept, {std::to_string(notKept)}));
        if (code == exit_code::kDone) code = exit_code::kLedger;
    }
    return code;
}
