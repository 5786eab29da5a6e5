// Every call of the reader into the ledger.
#include "reader/reader_ledger.h"

#include <cstdio>
#include <iterator>

#include "history/record_table.h"
#include "ledger/fleet_texts.h"
#include "ledger/ledger_settings.h"
#include "ledger/ledger_writer.h"
#include "ledger/pg_setting.h"
#include "ledger/sync_thread.h"
#include "reader/reader_texts.h"
#include "reader/text_format.h"

namespace {

// One line of its own, from the writer's thread: stdio keeps it whole.
void Say(const std::string& line) { std::fprintf(stderr, "tollvue-read: %s\n", line.c_str()); }

}  // namespace

// The ledger's own writer, out of the header.
struct ReaderLedger::Writer {
    std::unique_ptr<LedgerWriter> writer;
    // Ended before the writer's last try, and within 2 s whatever the server does.
    std::unique_ptr<SyncThread> sync;
};

std::string DefaultSettingsFile() { return LedgerSettingsFile(); }

ReaderSettings ReadReaderSettings(const std::string& file) {
    const LedgerSettings settings = ReadLedgerSettings(file);
    return {settings.path, settings.vehicle, settings.service};
}

ReaderLedger::ReaderLedger(const std::string& path, const ReaderSettings& settings, const ReaderTexts& texts,
                           bool sync, bool quiet)
    : m_writer(std::make_unique<Writer>()) {
    const std::string& file = path.empty() ? settings.ledgerPath : path;
    LedgerEvents events;
    events.failed = [&texts](const LedgerFailure& failure, int) {
        const auto cause = static_cast<std::size_t>(failure.problem);
        std::string because = texts.ledgerCauses[cause < std::size(texts.ledgerCauses) ? cause : 0];
        if (!failure.detail.empty()) because += ": " + failure.detail;
        Say(FillText(texts.ledgerFailed, {failure.file, because}));
    };
    events.keptUnreadable = [&texts](int count) { Say(FillText(texts.ledgerUnreadable, {std::to_string(count)})); };
    m_writer->writer = std::make_unique<LedgerWriter>(file, settings.vehicle, std::move(events));
    if (!sync || settings.service.empty()) return;

    const bool japanese = IsJapanese(texts);
    PgSetting server;
    std::string refused;
    if (ParsePgSetting(settings.service, server, refused) != PgSettingFault::None) {
        // Told at once, not after the first card; the reader goes on without.
        SyncReport report;
        report.outcome = SyncOutcome::SettingRefused;
        report.detail = refused;
        for (const std::string& line : SyncProblemLines(report, japanese)) Say("sync: " + line);
        return;
    }
    LedgerWriter* writer = m_writer->writer.get();
    m_writer->sync = std::make_unique<SyncThread>(
        file, settings.service, [writer] { writer->Flush(); },
        [japanese, quiet](const SyncReport& report) {
            // Lines of their own, from the sync's thread, as the writer's.
            const std::vector<std::string> problems = SyncProblemLines(report, japanese);
            if (!quiet || !problems.empty()) Say("sync: " + SyncCountsText(report, japanese));
            for (const std::string& line : problems) Say("sync: " + line);
        });
}

ReaderLedger::~ReaderLedger() { Finish(); }

void ReaderLedger::Keep(const StoredRecord& r, const unsigned char* frame, const std::string& device) {
    m_writer->writer->KeepFrame(frame, {r.entryRouteName, r.entryGateName, r.exitRouteName, r.exitGateName}, device);
}

// Never waits: the sync runs on its own thread.
void ReaderLedger::RequestSync() {
    if (m_writer->sync) m_writer->sync->Request();
}

int ReaderLedger::Finish() {
    m_writer->sync.reset();
    return m_writer->writer->Finish().notKept;
}
