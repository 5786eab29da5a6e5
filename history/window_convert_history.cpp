// The window's Convert button member; the column texts are in history/history_row.cpp.
#include <cstddef>

#include "app/tollvue_dialog.h"
#include "history/history_row.h"
#include "history/history_texts.h"

// Switches the four route and gate columns between names and codes. Each record holds both, so no
// lookup is needed. showNames is flipped for rows added later, and the caption then offers the way
// back.
void CTollvueDialog::OnConvert() {
    const bool toNames = showNames == FALSE;
    // Rows and records share their index; the second test keeps it inside the vector.
    for (int row = 0; row < historyCount && static_cast<std::size_t>(row) < historyRecords.size(); ++row) {
        const auto texts = RouteGateColumns(historyRecords[static_cast<std::size_t>(row)], toNames);
        for (int k = 0; k < kRouteGateColumnCount; ++k) {
            historyList.SetItemText(row, kFirstRouteGateColumn + k, texts[static_cast<std::size_t>(k)]);
        }
    }
    showNames = toNames ? TRUE : FALSE;
    SetDlgItemText(IDC_CONVERT,
                   toNames ? history_text::kConvertNamesToNumbers : history_text::kConvertNumbersToNames);
}
