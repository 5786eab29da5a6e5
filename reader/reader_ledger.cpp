// Every call of the reader into the ledger.
#include "reader/reader_ledger.h"

#include <QString>

#include <cstdio>
#include <iterator>

#include "history/record_table.h"
#include "ledger/ledger_settings.h"
#include "ledger/ledger_writer.h"
#include "reader/reader_texts.h"
#include "reader/text_format.h"

// The ledger's own writer, out of the header.
struct ReaderLedger::Writer {
    std::unique_ptr<LedgerWriter> writer;
};

std::string DefaultSettingsFile() { return LedgerSettingsFile().toStdString(); }

ReaderSettings ReadReaderSettings(const std::string& file) {
    const LedgerSettings settings = ReadLedgerSettings(QString::fromStdString(file));
    return {settings.path.toStdString(), settings.vehicle.toStdString(), settings.service.toStdString()};
}

ReaderLedger::ReaderLedger(const std::string& path, const ReaderSettings& settings, const ReaderTexts& texts,
                           bool sync)
    : m_writer(std::make_unique<Writer>()) {
    const std::string& file = path.empty() ? settings.ledgerPath : path;
    m_writer->writer = std::make_unique<LedgerWriter>(
        QString::fromStdString(file), QString::fromStdString(settings.vehicle),
        [&texts](const LedgerFailure& failure) {
            const auto cause = static_cast<std::size_t>(failure.problem);
            std::string because = texts.ledgerCauses[cause < std::size(texts.ledgerCauses) ? cause : 0];
            if (!failure.detail.empty()) because += ": " + failure.detail;
            // One line of its own, from the writer's thread: stdio keeps it whole.
            std::fprintf(stderr, "tollvue-read: %s\n", FillText(texts.ledgerFailed, {failure.file, because}).c_str());
        });
    // Each history end also sends the ledger to the fleet server, from the
    // writer's thread: the line is never kept waiting.
    if (sync && !settings.service.empty()) {
        m_writer->writer->SetFleetServer(
            QString::fromStdString(settings.service), [&texts](const SyncResult& result, int retrySeconds) {
                const std::string line =
                    retrySeconds == 0
                        ? FillText(texts.syncDone, {std::to_string(result.sent)})
                        : FillText(texts.syncFailed, {result.error.toStdString(), std::to_string(retrySeconds)});
                std::fprintf(stderr, "tollvue-read: %s\n", line.c_str());
            });
    }
}

ReaderLedger::~ReaderLedger() = default;

void ReaderLedger::Keep(const StoredRecord& r, const unsigned char* frame, const std::string& device) {
    m_writer->writer->Keep(LedgerRecordFromTable(r.date, r.time, r.entryRouteNumber, r.entryRouteName,
                                                 r.entryGateNumber, r.entryGateName, r.exitRouteNumber,
                                                 r.exitRouteName, r.exitGateNumber, r.exitGateName, r.fee, frame,
                                                 device));
}

void ReaderLedger::RequestSync() { m_writer->writer->RequestSync(); }
