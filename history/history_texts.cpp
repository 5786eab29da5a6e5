/*
 * Holds the fixed texts of the list, the saved file, the status line and the dialogs, so the list
 * and the file share the same date and time marks.
 */
#include "history/history_texts.h"

namespace history_text {

const char kYear[] = "年";
const char kMonth[] = "月";
const char kDay[] = "日";
const char kHour[] = "時";
const char kMinute[] = "分";
const char kSecond[] = "秒";
const char kYen[] = "円";

// One title for each field, in the order of HistoryCsvRecordLine; a missing one would leave a null
// pointer for AppendField.
const char* const kCsvHeader[kCsvFieldCount] = {
    "日付",
    "時間",
    "(入口)路線名称",
    "(入口)路線番号",
    "(入口)料金所名称",
    "(入口)料金所番号",
    "(出口)路線名称",
    "(出口)路線番号",
    "(出口)料金所名称",
    "(出口)料金所番号",
    "料金",
};

const char kExistingRecord[] = "既存の履歴データ受信";
const char kNewRecord[] = "新規の履歴データ受信";

const char kConvertNamesToNumbers[] = "名称→番号";
const char kConvertNumbersToNames[] = "番号→名称";

const char kNothingToClear[] = "クリアする情報がありません";
const char kClearQuestion[] = "リストのクリアを行います。よろしいですか？";
const char kNothingToSave[] = "保存する情報がありません";
const char kOpenFailed[] = "ファイルオープンに失敗しました";
const char kWriteFailed[] = "ファイルの書き込みに失敗しました\n保存先の空き容量を確認して下さい";
const char kSaved[] = "保存しました";

const char kSaveFileName[] = "*.csv";
// Description and pattern are separated by a bar, and two bars end the list.
const char kSaveFilter[] = "CSV(ｶﾝﾏ区切り)|*.csv||";

}  // namespace history_text
