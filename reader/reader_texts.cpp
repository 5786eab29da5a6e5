#include "reader/reader_texts.h"

#include <cstdlib>
#include <cstring>

#include "platform/codepage/cp932.h"
#include "history/history_texts.h"
#include "protocol/session_texts.h"

namespace {

const ReaderTexts kJapanese = {
    "使い方: %1 [オプション]",
    "ETC 車載器 EP-421 の利用履歴をウインドウなしで読み取ります。車載器が送るフレームにすべて応答し、"
    "新しい履歴を一度ずつ CSV ファイルや JSON 行に書き出します。\n"
    "\n"
    "ファイル: ./Tollvue.ini (ポート番号、読むだけ)、./etcdatabase.csv (路線と料金所の名前)、\n"
    "~/.local/share/tollvue/ledger.sqlite3 (新しい履歴をすべて記録)、~/.config/tollvue/tollvue.conf (--config)。\n"
    "COMn は ~/.config/tollvue/ports/comN のリンク先のデバイス、なければ /dev/ttyS{n-1} です\n"
    "(一度リンクだった COMn は、リンクが消えても戻るのを待ちます)。\n"
    "\n"
    "終了コード: 0 履歴終了まで読み取った、2 コマンドラインの誤り、3 ポートを開けない・切断された、\n"
    "4 --database か --config のファイルを読めない、5 --timeout の間フレームが来なかった、6 CSV を書けない、\n"
    "7 台帳に記録できなかった履歴がある (CSV と JSON は書きます)、\n"
    "130/143 SIGINT/SIGTERM で中断 (それまでの履歴は書き出します)。",
    "オプション:",
    "このヘルプを表示します。",
    "バージョン情報を表示します。",
    "シリアルポート: 番号 N (COMN) またはデバイスのパス。既定は ./Tollvue.ini の番号、なければ 1。",
    "N|デバイス",
    "路線と料金所のデータベース (既定 ./etcdatabase.csv)。",
    "読み取った履歴を Tollvue の保存形式 (CP932、CR LF) で書き出すファイル。",
    "新しい履歴ごとに JSON を 1 行、標準出力に書きます。",
    "経過を表示しません。",
    "履歴終了のあとも待ち続けます。デバイスが外れたら戻るのを待ちます。",
    "この秒数フレームが来なければ終了します。",
    "秒",
    "ファイル",
    "読み込む tollvue.conf (既定 ~/.config/tollvue/tollvue.conf)。",

    "'%1' は未知のオプションです。",
    "未知のオプション: %1.",
    "'%1' の後の値が欠けています。",
    "'%1' の後が予期せぬ値です。",
    "ポートは 1 から 9 の番号かデバイスのパス (/dev/...) で指定して下さい: %1",
    "--timeout には 1 以上の秒数を指定して下さい: %1",
    "余分な引数があります: %1",
    "使い方は tollvue-read --help で表示されます",

    "初期状態(ｾｯﾄｱｯﾌﾟｺﾏﾝﾄﾞ待ち)",
    "%1  新規 %2 件、既存 %3 件",

    "%1 がありません。路線と料金所の名前はすべて NONE になります",
    "データベースを読めません: %1",
    "ＥＴＣデータベース異常検知[line:%1]",

    "%1 がありません。設定はすべて既定のままです",
    "設定ファイルを読めません: %1",

    " → ",

    "通信ポートを開けません: %1",
    "%1 との接続が切れました",
    "%1 を待っています",
    "%1 につながりました",
    "%1 秒間フレームが届きませんでした",
    "中断しました",

    "%1 に %2 件を書きました",
    "CSV ファイルを書けません: %1 (%2)",
    "書き込みで開けません。フォルダー、権限、通常のファイルかどうかを確認して下さい",
    "書き込みに失敗しました。空き容量を確認して下さい。元のファイルはそのままです",

    "新しい履歴を記録するファイル (既定は tollvue.conf の [ledger] path、なければ ~/.local/share/tollvue/ledger.sqlite3)。",
    "履歴をファイルに記録しません。",
    "履歴の記録ファイルに保存できません: %1 (%2)。読み取りは続けます",
    {"", "開けません", "書き込みが禁止されています", "空き容量が不足しています", "他のプログラムが使用中です",
     "ファイルが壊れています", "履歴の記録ファイルではありません", "新しい版のプログラムで作成されたファイルです",
     "書き込みに失敗しました", "ありません"},
    "この読み取りの履歴のうち %1 件は台帳に記録できていません",
    "日付・時刻または番号の読めない履歴 %1 件を台帳の別表に残しました",
    "フリートのサーバーに %1 件を送りました",
    "フリートのサーバーに送れません: %1。%2 秒後にもう一度送ります",
};

const ReaderTexts kEnglish = {
    "Usage: %1 [options]",
    "Reads the toll history of an ETC on-board unit EP-421 without a window: answers every frame the unit "
    "sends and writes each new record once, to a CSV file or as JSON lines.\n"
    "\n"
    "Files: ./Tollvue.ini (the port number, only read), ./etcdatabase.csv (road and toll-gate names),\n"
    "~/.local/share/tollvue/ledger.sqlite3 (every new record is kept), ~/.config/tollvue/tollvue.conf "
    "(--config).\n"
    "COMn is the device that ~/.config/tollvue/ports/comN links to, otherwise /dev/ttyS{n-1}\n"
    "(a COMn that was a link waits for its link when the link goes).\n"
    "\n"
    "Exit codes: 0 read up to the history end, 2 wrong command line, 3 the port cannot be opened or went "
    "away,\n4 the --database or --config file cannot be read, 5 no frame within --timeout, 6 the CSV cannot "
    "be written,\n7 a record of this run is not in the ledger (the CSV and JSON are written),\n"
    "130/143 interrupted by SIGINT/SIGTERM (what was read is written out first).",
    "Options:",
    "Displays help on commandline options.",
    "Displays version information.",
    "Serial port: a number N (COMN) or a device path. Default: the number in ./Tollvue.ini, else 1.",
    "N|device",
    "The road and toll-gate database (default ./etcdatabase.csv).",
    "Write the records read to this file, as Tollvue saves them (CP932, CR LF).",
    "Write one JSON line per new record to standard output.",
    "Show no progress.",
    "Keep serving after each history end; wait for the device when it goes.",
    "End when no frame has come for this many seconds.",
    "seconds",
    "file",
    "The tollvue.conf to read (default ~/.config/tollvue/tollvue.conf).",

    "Unknown option '%1'.",
    "Unknown options: %1.",
    "Missing value after '%1'.",
    "Unexpected value after '%1'.",
    "Give the port as a number from 1 to 9 or a device path (/dev/...): %1",
    "--timeout takes a number of seconds above 0: %1",
    "Unexpected argument: %1",
    "See tollvue-read --help",

    "initial state (waiting for the setup command)",
    "%1 - %2 new, %3 read before",

    "No %1: every road and toll gate is named NONE",
    "The database cannot be read: %1",
    "Database line %1 has neither numbers nor names",

    "No %1: every setting is its default",
    "The settings file cannot be read: %1",

    " -> ",

    "The port cannot be opened: %1",
    "%1 went away",
    "Waiting for %1",
    "Connected to %1",
    "No frame for %1 seconds",
    "Interrupted",

    "Wrote %2 records to %1",
    "The CSV file cannot be written: %1 (%2)",
    "it cannot be opened for writing: check the folder, the permissions and that it is a regular file",
    "writing failed: check the free space; the old file is unchanged",

    "Keep every new record in this ledger file (default: [ledger] path in tollvue.conf, else "
    "~/.local/share/tollvue/ledger.sqlite3).",
    "Keep no record in the ledger.",
    "The ledger cannot be written: %1 (%2); reading goes on",
    {"", "it cannot be opened", "it is read-only", "the disk is full", "another program holds it",
     "it is corrupt", "it is not a ledger", "it was written by a newer version", "writing failed",
     "there is none"},
    "%1 records of this run are not in the ledger",
    "%1 records with an impossible date, time or code were kept apart in the ledger",
    "Sent %1 records to the fleet server",
    "The fleet server cannot be reached: %1; trying again in %2 seconds",
};

// Pairs a session status with its English wording, which the session texts are not used for.
struct StatusGloss {
    StatusText status;
    const char* english;
};

// StatusText::None has no row because StatusTextFor returns before the search. A status added to
// the enum needs a row here, otherwise its English text is empty while the Japanese one comes from
// SessionStatusText.
constexpr StatusGloss kStatusGlosses[] = {
    {StatusText::Setup, "setup command received (waiting for the initialize command)"},
    {StatusText::Initialize, "initialize command received (waiting for the card status)"},
    {StatusText::CardNotInserted, "card not inserted"},
    {StatusText::CardConfirmed, "card confirmed"},
    {StatusText::HistoryEnd, "history end command received"},
};

}  // namespace

bool IsJapaneseLocaleName(const char* name) {
    // The language is what comes before the territory, the code set or the modifier.
    return name != nullptr && std::strncmp(name, "ja", 2) == 0 &&
           (name[2] == '\0' || std::strchr("_.@", name[2]) != nullptr);
}

const ReaderTexts& TextsForLocale() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != '\0') return TextsFor(IsJapaneseLocaleName(value));
    }
    return kEnglish;
}

const ReaderTexts& TextsFor(bool japanese) { return japanese ? kJapanese : kEnglish; }

// Compares addresses and not contents: a copy of the Japanese table would count as English, so the
// tables must be passed by reference.
bool IsJapanese(const ReaderTexts& texts) { return &texts == &kJapanese; }

// None is handled first for both languages, so neither source is asked for a text it has no use
// for. The English search runs through the table and gives an empty string when no row matches.
std::string StatusTextFor(const ReaderTexts& texts, StatusText status) {
    if (status == StatusText::None) return {};
    if (IsJapanese(texts)) return cp932::ToUtf8(SessionStatusText(status));
    for (const StatusGloss& gloss : kStatusGlosses) {
        if (gloss.status == status) return gloss.english;
    }
    return {};
}

std::string RecordTextFor(const ReaderTexts& texts, bool isNew) {
    if (IsJapanese(texts)) return cp932::ToUtf8(isNew ? history_text::kNewRecord : history_text::kExistingRecord);
    return isNew ? "new history data received" : "existing history data received";
}

std::string PortNameFor(const ReaderTexts& texts, const std::string& device) {
    const std::string path = SerialLine::DevicePath(device);
    return path == device ? device : device + texts.deviceArrow + cp932::ToUtf8(path);
}

std::string PortFailureFor(const ReaderTexts& texts, const SerialLine& line, const std::string& device,
                           SerialLine::Problem problem) {
    if (IsJapanese(texts)) return cp932::ToUtf8(line.FailureDetail());
    const std::string text = PortNameFor(texts, device);
    switch (problem) {
    case SerialLine::Problem::None:
        return text;
    case SerialLine::Problem::NoDevice:
        return text + ": no such device";
    case SerialLine::Problem::NoPermission:
        return text + ": no permission to read and write it (join the dialout group, then log in again)";
    case SerialLine::Problem::InUse:
        return text + ": in use by another program";
    case SerialLine::Problem::NotSerial:
        break;
    }
    return text + ": not usable as a serial port";
}
