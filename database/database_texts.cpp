/*
 * Fills the line number into one fixed message text.
 */
#include "database/database_texts.h"

CString DatabaseLineErrorText(int lineNumber) {
    CString text;
    text.Format("ＥＴＣデータベース異常検知[line:%d]", lineNumber);
    return text;
}
