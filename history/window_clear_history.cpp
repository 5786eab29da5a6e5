// The window's Clear button member; the buttons it disables are in history/history_buttons.cpp.
#include "app/tollvue_dialog.h"
#include "history/history_buttons.h"
#include "history/history_texts.h"

void CTollvueDialog::OnClear() {
    if (historyCount == 0) {
        AfxMessageBox(history_text::kNothingToClear, MB_OK);
        return;
    }
    if (AfxMessageBox(history_text::kClearQuestion, MB_YESNO | MB_ICONINFORMATION) != IDYES) return;
    historyList.DeleteAllItems();
    EnableHistoryButtons(*this, FALSE);
    historyCount = 0;
}
