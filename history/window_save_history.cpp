// The window's Save button member; the file's bytes are in history/csv_export.cpp.
#include <string>

#include "app/tollvue_dialog.h"
#include "history/csv_export.h"
#include "history/file_replace.h"
#include "history/history_texts.h"

void CTollvueDialog::OnSave() {
    if (historyCount == 0) {
        AfxMessageBox(history_text::kNothingToSave, MB_OK);
        return;
    }
    // No default extension and no overwrite prompt: the name is used as typed.
    CFileDialog dialog(FALSE, nullptr, history_text::kSaveFileName, OFN_HIDEREADONLY, history_text::kSaveFilter,
                       this);
    if (dialog.DoModal() != IDOK) return;

    // Records that arrived while the dialog was open are saved too.
    const std::string bytes = HistoryCsvFile(historyRecords, historyCount);
    const CString path = dialog.GetPathName();
    switch (WriteWholeFile(path, bytes)) {
    case FileWriteResult::Written:
        AfxMessageBox(history_text::kSaved, MB_OK | MB_ICONINFORMATION);
        break;
    case FileWriteResult::OpenFailed:
        AfxMessageBox(history_text::kOpenFailed, MB_OK | MB_ICONERROR);
        break;
    case FileWriteResult::WriteFailed:
        AfxMessageBox(history_text::kWriteFailed, MB_OK | MB_ICONERROR);
        break;
    }
}
