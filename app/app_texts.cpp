#include "app/app_texts.h"

namespace {

const char* LedgerProblemText(LedgerProblem problem) {
    switch (problem) {
    case LedgerProblem::ReadOnly:
        return "書き込みが禁止されています";
    case LedgerProblem::DiskFull:
        return "保存先の空き容量が不足しています";
    case LedgerProblem::Locked:
        return "他のプログラムが使用中です";
    case LedgerProblem::Corrupt:
        return "ファイルが壊れています";
    case LedgerProblem::NotLedger:
        return "履歴の記録ファイルではありません";
    case LedgerProblem::NewerVersion:
        return "新しい版のプログラムで作成されたファイルです";
    case LedgerProblem::CannotOpen:
    case LedgerProblem::Missing:
        return "ファイルを開けません";
    case LedgerProblem::None:
    case LedgerProblem::WriteFailed:
        break;
    }
    return "ファイルの書き込みに失敗しました";
}

}  // namespace

namespace app_text {

// Entry n titles column n and belongs to kColumnWidths[n], so a reordering must change both.
const char* const kColumnTitles[kColumnCount] = {
    "No",
    "日付",
    "時間",
    "(入口)路線",
    "(入口)料金所",
    "(出口)路線",
    "(出口)料金所",
    "料金",
};

const char kInitialStatus[] = "初期状態(ｾｯﾄｱｯﾌﾟｺﾏﾝﾄﾞ待ち)";

const char kSyncObjectsFailed[] = "同期オブジェクトの作成に失敗しました\n環境を確認して再起動して下さい";
const char kDatabaseOpenFailed[] =
    "ＥＴＣ路線、料金所データベースファイルのオープンに失敗しました(etcdatabase.csv)\n"
    "環境を確認して再起動して下さい";

CString PortOpenFailedText(int portNumber, const char* detail) {
    // The device and the cause on a line of their own, after the text
    // users know.
    CString text;
    text.Format(
        "通信ポートの初期化に失敗しました。環境を確認して再起動して下さい(COM%d)\n"
        "通信ポートを変更する場合はINIファイルを編集して下さい\n%s",
        portNumber, detail);
    return text;
}

const char kStartedTrace[] = "＊＊＊＊＊＊＊＊アプリケーション起動＊＊＊＊＊＊＊＊";

const char kExitQuestion[] = "終了します。よろしいですか？";

const char kLedgerProgramMissing[] = "利用台帳を開けませんでした (tollvue-ledger が見つかりません)";

CString LedgerFailureText(const char* file, LedgerProblem problem, const char* detail, int notKept) {
    CString text;
    text.Format(
        "履歴の記録ファイルに保存できません\n%s\n%s%s\n"
        "受信した履歴は一覧に表示されます。記録できていない履歴 (いま %d 件) は、"
        "保存できるようになりしだい記録します",
        file, LedgerProblemText(problem), detail, notKept);
    return text;
}

CString LedgerLostText(int notKept) {
    CString text;
    text.Format("%d 件の履歴を記録ファイルに保存できませんでした\n記録ファイルを直してからカードをもう一度読み取ると記録されます",
                notKept);
    return text;
}

CString LedgerUnreadableText(int count) {
    CString text;
    text.Format(
        "日付・時刻または番号の読めない履歴を %d 件受信しました\n"
        "一覧には表示されますが、合計には含めず、記録ファイルの別表に残します",
        count);
    return text;
}

}  // namespace app_text
