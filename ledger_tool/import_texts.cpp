#include "ledger_tool/import_texts.h"

const char* LineFaultText(LineFault fault, bool japanese) {
    switch (fault) {
    case LineFault::Fields:
        return japanese ? "項目が 11 個ではありません" : "it does not have eleven fields";
    case LineFault::Date:
        return japanese ? "日付がありえません (暦にない日か、カードが持てない年)"
                        : "no such date (not on the calendar, or a year the card cannot hold)";
    case LineFault::Time:
        return japanese ? "時刻がありえません (00時00分00秒から23時59分59秒まで)"
                        : "no such time (00:00:00 to 23:59:59)";
    case LineFault::Code:
        return japanese ? "路線・料金所の番号が 3 桁の数字ではありません" : "a road or gate number is not three digits";
    case LineFault::Fee:
        return japanese ? "料金が 0 から 65535 円の範囲にありません" : "the fee is not 0 to 65,535 yen";
    case LineFault::Name:
        return japanese ? "名前に制御文字があります" : "a name holds a control character";
    }
    return "";
}
