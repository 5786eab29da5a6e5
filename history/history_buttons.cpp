/*
 * Switches the three table buttons together, skipping one the dialog does not have.
 */
#include "history/history_buttons.h"

#include "app/resource.h"

void EnableHistoryButtons(const CWnd& dialog, BOOL enable) {
    for (const int id : {IDC_SAVE, IDC_CLEAR, IDC_CONVERT}) {
        if (CWnd* button = dialog.GetDlgItem(id)) button->EnableWindow(enable);
    }
}
