// Every call of the reader into the ledger.
#include "reader/reader_ledger.h"

#include <cstdio>
#include <iterator>

#include "history/record_table.h"
#include "ledger/ledger_settings.h"
#include "ledger/ledger_writer.h"
#include "reader/reader_texts.h"
#include "reader/text_format.h"

namespace {

// One line of its own, from the writer's thread: stdio keeps it whole.
void Say(const std::string& line) { std::fprintf(stderr, "tollvue-read: %s\n", line.c_str()); }

}  // namespace

// The ledger's own writer, out of the header.
struct ReaderLedger::Writer {
    std::unique_ptr<LedgerWriter> writer;
};

std::string DefaultSettingsFile() { return LedgerSettingsFile(); }

ReaderSettings ReadReaderSettings(const std::string& file) {
    const LedgerSettings settings = ReadLedgerSettings(file);
    return {settings.path, settings.vehicle, settings.service};
}

ReaderLedger::ReaderLedger(const std::string& path, const ReaderSettings& settings, const ReaderTexts& texts,
                           bool sync)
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
    static_cast<void>(sync);
}

ReaderLedger::~ReaderLedger() { Finish(); }

void ReaderLedger::Keep(const StoredRecord& r, const unsigned char* frame, const std::string& device) {
    m_writer->writer->KeepFrame(frame, {r.entryRouteName, r.entryGateName, r.exitRouteName, r.exitGateName}, device);
}

void ReaderLedger::RequestSync() {}

int ReaderLedger::Finish() { return m_writer->writer->Finish().notKept; }
