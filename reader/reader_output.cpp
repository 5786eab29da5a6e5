#include "reader/reader_output.h"

#include <cstdio>

#include "history/record_table.h"
#include "reader/progress.h"
#include "reader/reader_ledger.h"
#include "reader/reader_texts.h"
#include "reader/record_json.h"
#include "reader/text_format.h"

ReaderOutput::ReaderOutput(RecordTable& table, Progress& progress, const ReaderTexts& texts, bool jsonl,
                           std::function<void()> onHistoryEnd, ReaderLedger* ledger, std::string device,
                           std::string vehicle)
    : m_table(table),
      m_progress(progress),
      m_texts(texts),
      m_jsonl(jsonl),
      m_onHistoryEnd(std::move(onHistoryEnd)),
      m_ledger(ledger),
      m_device(std::move(device)),
      m_vehicle(std::move(vehicle)),
      m_status(texts.waitingForSetup) {}

void ReaderOutput::OnStatus(StatusText status) {
    m_status = StatusTextFor(m_texts, status);
    ShowProgress();
}

void ReaderOutput::OnHistoryFrame(const unsigned char* frame) {
    const bool isNew = m_table.AddHistoryFrame(frame);
    if (isNew) {
        ++m_new;
        const StoredRecord record = m_table.Record(m_table.Count() - 1);
        if (m_ledger != nullptr) m_ledger->Keep(record, frame, m_device);
        if (m_jsonl) {
            const std::string line = RecordJsonLine(record, m_vehicle);
            std::fprintf(stdout, "%s\n", line.c_str());
            std::fflush(stdout);
        }
    } else {
        ++m_earlier;
    }
    m_status = RecordTextFor(m_texts, isNew);
    ShowProgress();
}

void ReaderOutput::OnHistoryEnd() {
    if (m_onHistoryEnd) m_onHistoryEnd();
}

void ReaderOutput::ShowProgress() {
    m_progress.Show(FillText(m_texts.progress, {m_status, std::to_string(m_new), std::to_string(m_earlier)}));
}
