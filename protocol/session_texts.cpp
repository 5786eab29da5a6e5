/*
 * Finds the status line text for a status by searching a small table. StatusText::None has no row
 * and comes out as null, so InterpretFrame tests for it first.
 */
#include "protocol/session_texts.h"

namespace {

struct StatusTextRow {
    StatusText id;
    LPCSTR text;
};

constexpr StatusTextRow kStatusTexts[] = {
    {StatusText::Setup, "ｾｯﾄｱｯﾌﾟｺﾏﾝﾄﾞ受信(ｲﾆｼｬﾗｲｽﾞｺﾏﾝﾄﾞ待ち)"},
    {StatusText::Initialize, "ｲﾆｼｬﾗｲｽﾞｺﾏﾝﾄﾞ受信(ｶｰﾄﾞ状態取得待ち)"},
    {StatusText::CardNotInserted, "カード未挿入"},
    {StatusText::CardConfirmed, "カード確認"},
    {StatusText::HistoryEnd, "履歴終了ｺﾏﾝﾄﾞ受信"},
};

}  // namespace

LPCSTR SessionStatusText(StatusText text) {
    for (const StatusTextRow& row : kStatusTexts) {
        if (row.id == text) return row.text;
    }
    return nullptr;
}
