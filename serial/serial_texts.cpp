/*
 * Holds the fixed texts for port failures and the monitor's boxes; PortLostText alone is built at
 * run time, from the port number.
 */
#include "serial/serial_texts.h"

namespace serial_text {

const char kNoDevice[] = "シリアルポートのデバイスが見つかりません";
const char kNoPermission[] = "読み書きの権限がありません(dialout グループに加えて、ログインし直して下さい)";
const char kInUse[] = "他のプログラムが使用中です";
const char kNotSerial[] = "シリアルポートとして使用できません";
const char kDeviceArrow[] = " → ";

const char kMonitorStartFailed[] = "受信監視スレッドの起動に失敗しました\n環境を確認して再起動して下さい";
const char kMonitorForcedStop[] = "シリアル受信監視イベント処理スレッド強制停止";
const char kHistoryEndReceived[] = "履歴終了のコマンドを受信しました\nすべての履歴を取得出来たはずです";

CString PortLostText(int portNumber) {
    CString text;
    // %d takes the number as given, so 3 reads COM3.
    text.Format("通信ポートとの接続が切れました(COM%d)\n接続を確認して再起動して下さい", portNumber);
    return text;
}

}  // namespace serial_text
