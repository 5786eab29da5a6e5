// The window's AddHistoryRecord member; the logic is in history/duplicate_rule.cpp and history_row.cpp.
#include <cstddef>

#include "app/tollvue_dialog.h"
#include "history/duplicate_rule.h"
#include "history/history_buttons.h"
#include "history/history_row.h"
#include "history/history_texts.h"

void CTollvueDialog::AddHistoryRecord(const HistoryRecord& record) {
    if (FindStoredHistory(historyRecords, historyCount, record) >= 0) {
        SetDlgItemText(IDC_STATUS, history_text::kExistingRecord);
    } else {
        SetDlgItemText(IDC_STATUS, history_text::kNewRecord);

        HistoryRecord stored = DecodedFields(record);
        LookupRouteGate(stored.entryRouteNumber, stored.entryGateNumber, stored.entryRouteName, stored.entryGateName);
        LookupRouteGate(stored.exitRouteNumber, stored.exitGateNumber, stored.exitRouteName, stored.exitGateName);
        DropExitWhenSameAsEntry(stored);

        // The table grows past its first hundred records instead of losing them.
        const auto index = static_cast<std::size_t>(historyCount);
        if (historyRecords.size() <= index) historyRecords.resize(index + 1);
        historyRecords[index] = stored;

        const auto texts = HistoryRowTexts(stored, historyCount, showNames != FALSE);
        historyList.InsertItem(historyCount, texts[0]);
        for (int column = 1; column < kHistoryColumnCount; ++column) {
            historyList.SetItemText(historyCount, column, texts[static_cast<std::size_t>(column)]);
        }
        ++historyCount;

        LedgerSink* sink = CurrentLedgerSink();
        if (sink != nullptr && historyFrame != nullptr) {
            sink->KeepFrame(historyFrame,
                            {stored.entryRouteName.GetString(), stored.entryGateName.GetString(),
                             stored.exitRouteName.GetString(), stored.exitGateName.GetString()},
                            ledgerDevice);
        }
    }

    const CSize size = historyList.ApproximateViewRect(CSize(-1, -1), -1);
    historyList.Scroll(CSize(0, size.cy));

    if (historyCount != 0) EnableHistoryButtons(*this, TRUE);
}
