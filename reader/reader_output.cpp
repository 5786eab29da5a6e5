#include "reader/reader_output.h"

#include <QString>

#include <cstdio>

#include "history/record_table.h"
#include "ledger/ledger_sink.h"
#include "reader/progress.h"
#include "reader/reader_texts.h"
#include "reader/record_json.h"

ReaderOutput::ReaderOutput(RecordTable& table, Progress& progress, const ReaderTexts& texts, bool jsonl,
                           std::function<void()> onHistoryEnd, LedgerSink* ledger, std::string device)
    : m_table(table),
      m_progress(progress),
      m_texts(texts),
      m_jsonl(jsonl),
      m_onHistoryEnd(std::move(onHistoryEnd)),
      m_ledger(ledger),
      m_device(std::move(device)),
      m_status(texts.waitingForSetup) {}

void ReaderOutput::OnStatus(StatusText status) {
    m_status = StatusTextFor(m_texts, status);
    ShowProgress();
}

void ReaderOutput::OnHistoryFrame(const unsigned char* frame) {
    const bool isNew = m_table.AddHistoryFrame(frame);
    if (isNew) {
        ++m_new;
        if (m_ledger != nullptr) {
            const StoredRecord r = m_table.Record(m_table.Count() - 1);
            m_ledger->KeepFrame(frame, {r.entryRouteName, r.entryGateName, r.exitRouteName, r.exitGateName},
                                m_device);
        }
        if (m_jsonl) {
            const std::string line = RecordJsonLine(m_table.Record(m_table.Count() - 1));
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
    m_progress.Show(QString::fromUtf8(m_texts.progress)
                        .arg(QString::fromStdString(m_status))
                        .arg(m_new)
                        .arg(m_earlier)
                        .toStdString());
}
