// The program's resources: dialog templates, the string table, the icon and
// the version information.
#include "app/resource.h"
#include "platform/afx/afx.h"

namespace {

// Both dialogs share this style. DS_SETFONT goes with the font name and size that each entry of
// kDialogs gives, and WS_SYSMENU provides the system menu to which OnInitDialog appends the ledger
// and about items.
constexpr DWORD kDialogStyle = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;

// Main window. Template order is the tab order.
constexpr AFX_DLGITEMTEMPLATE kMainItems[] = {
    {"Button", "終了", IDOK, 385, 18, 43, 23, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
    {"Button", "EP-421ステータス", IDC_STATIC, 13, 13, 158, 29, BS_GROUPBOX, 0},
    {"Static", "状態表示", IDC_STATUS, 21, 25, 146, 12, SS_LEFT | WS_GROUP, 0},
    {"Button", "保存", IDC_SAVE, 229, 18, 43, 23, BS_PUSHBUTTON | WS_TABSTOP, 0},
    {"SysListView32", "List1", IDC_HISTORY_LIST, 13, 59, 426, 235, LVS_REPORT | WS_BORDER | WS_TABSTOP, 0},
    {"Button", "クリア", IDC_CLEAR, 333, 18, 43, 23, BS_PUSHBUTTON | WS_TABSTOP, 0},
    {"Button", "変換", IDC_CONVERT, 281, 18, 43, 23, BS_PUSHBUTTON | WS_TABSTOP, 0},
};

// "#128" names the icon by its resource number in decimal, so it must change together with
// IDR_MAINFRAME. SS_NOPREFIX would show an ampersand in the version line as it is instead of
// underlining the next letter. The OK button ends at 178 + 50 = 228 of the box's 235 units, which
// leaves a margin of 7.
constexpr AFX_DLGITEMTEMPLATE kAboutItems[] = {
    {"Static", "#128", IDC_STATIC, 11, 17, 20, 20, SS_ICON, 0},
    {"Static", "Tollvue Version 0.11", IDC_STATIC, 40, 10, 119, 8, SS_LEFT | SS_NOPREFIX | WS_GROUP, 0},
    {"Button", "OK", IDOK, 178, 7, 50, 14, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 0},
};

// Each entry is found by the id that a dialog class passes to CDialog as its IDD. Positions and
// sizes are dialog units, which scale with the font, so another font or size changes the whole
// layout in pixels. The list's column widths in OnInitDialog are pixels and do not follow. Only
// the main window adds WS_VISIBLE, and WS_EX_APPWINDOW gives it a taskbar button.
constexpr AFX_DLGTEMPLATE kDialogs[] = {
    {IDD_TOLLVUE_DIALOG, "Tollvue", 0, 0, 458, 315, kDialogStyle | WS_VISIBLE, WS_EX_APPWINDOW, "ＭＳ Ｐゴシック", 9,
     kMainItems},
    {IDD_ABOUTBOX, "Tollvueのﾊﾞｰｼﾞｮﾝ情報", 0, 0, 235, 55, kDialogStyle, 0, "ＭＳ Ｐゴシック", 9, kAboutItems},
};

// The ampersand marks the menu item's access key. OnInitDialog loads the two menu texts and leaves
// out an item whose text is empty. The two usage texts say the same in two languages and repeat
// facts held elsewhere, such as the default port 1 in ReadPortNumberSetting and the name
// etcdatabase.csv in OnInitDialog, so a change there needs a change in both. By their rule COM3 is
// /dev/ttyS2.
constexpr AFX_STRING_RESOURCE kStrings[] = {
    {IDS_ABOUTBOX, "Tollvue のﾊﾞｰｼﾞｮﾝ情報(&A)..."},
    {IDS_LEDGER, "利用台帳(&L)..."},
    {AFX_IDS_USAGE,
     "使い方: Tollvue [--help | --version]\n"
     "ETC 車載器 EP-421 からカードの利用履歴をシリアルポートで読み、一覧にして CSV に保存します。\n"
     "メニューの「Tollvue」か tollvue コマンドで起動すると、~/.local/share/tollvue で動きます。\n"
     "\n"
     "起動したフォルダーの次のファイルを使います (どちらも Shift-JIS):\n"
     "  Tollvue.ini      [シリアル通信設定] ｼﾘｱﾙﾎﾟｰﾄ番号=n で COMn を使う (既定 1)\n"
     "  etcdatabase.csv  路線名,料金所名,路線番号,料金所番号 の一覧\n"
     "COMn は /dev/ttyS(n-1) です。別の装置を使うには、その装置へのリンクを\n"
     "$XDG_CONFIG_HOME/tollvue/ports/com<n> (既定 ~/.config/tollvue/ports/com<n>) に置きます。\n"
     "装置には dialout グループの読み書き権限が要ります。\n"
     "\n"
     "  --help     この説明を表示して終了します\n"
     "  --version  バージョンを表示して終了します\n"
     "ほかの引数は無視します。\n"},
    {AFX_IDS_USAGE_ENGLISH,
     "Usage: Tollvue [--help | --version]\n"
     "Reads the toll-usage history of the card in an ETC on-board unit EP-421 over a\n"
     "serial port, lists it and saves it as CSV. Started from the menu or with the\n"
     "tollvue command, it runs in ~/.local/share/tollvue.\n"
     "\n"
     "It uses these files in the folder it starts in (both Shift-JIS):\n"
     "  Tollvue.ini      the port: COMn for n in section [シリアル通信設定], key ｼﾘｱﾙﾎﾟｰﾄ番号 (1 at first)\n"
     "  etcdatabase.csv  one line per toll gate: road name,gate name,road number,gate number\n"
     "COMn is /dev/ttyS(n-1) unless a link to another device is at\n"
     "$XDG_CONFIG_HOME/tollvue/ports/com<n> (by default ~/.config/tollvue/ports/com<n>).\n"
     "The device must be readable and writable for you: the dialout group.\n"
     "\n"
     "  --help     show this text and end\n"
     "  --version  show the version and end\n"
     "Any other argument is ignored.\n"},
};

// The 16 colours of the icon's palette.
constexpr COLORREF kPalette[16] = {
    RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
    RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255),
};

// A smiling green frog's face.
constexpr LPCSTR kFrog[32] = {
    "................................",
    "................................",
    "................................",
    ".......2222..........2222.......",
    ".....22AAAA22......22AAAA22.....",
    "....2AAAFFAAA2....2AAAFFAAA2....",
    "....2AFFFFFFA2....2AFFFFFFA2....",
    "...2AFFFFFFFFA2..2AFFFFFFFFA2...",
    "...2AFFF000FFA2..2AFFF000FFA2...",
    "...2AFF0F000FAA22AAFF0F000FA2...",
    "...2AFF00000FAAAAAAFF00000FA2...",
    "...2AFF00000FAAAAAAFF00000FA2...",
    "....2AFF000FAAAAAAAAFF000FA2....",
    "....2AAAFFAAAAAAAAAAAAFFAAA2....",
    "....2AAAAAAAAAAAAAAAAAAAAAA2....",
    "...2AAAAAAAAAAAAAAAAAAAAAAAA2...",
    "..2AAAAAAAAAAAAAAAAAAAAAAAAAA2..",
    "..2AAAAAAAAAA2AAAA2AAAAAAAAAA2..",
    "..2AAAAAAAAAAAAAAAAAAAAAAAAAA2..",
    ".2AAAAAAAAAAAAAAAAAAAAAAAAAAAA2.",
    ".2AAAAAAAAAAAAAAAAAAAAAAAAAAAA2.",
    "..2AAAA0AAAAAAAAAAAAAAAA0AAAA2..",
    "..2AADDA0AAAAAAAAAAAAAA0ADDAA2..",
    "..2AAAAAA00AAAAAAAAAA00AAAAAA2..",
    "...2AAAAAA000AAAAAA000AAAAAA2...",
    "....2AAAAAA0000000000AAAAAA2....",
    "....22AAAAAAA000000AAAAAAA22....",
    "......2AAAAAAAAAAAAAAAAAA2......",
    ".......222AAAAAAAAAAAA222.......",
    "..........2222AAAA2222..........",
    "..............2222..............",
    "................................",
};

// Width and height must match the picture: 32 rows of 32 characters. A character is a hexadecimal
// index into kPalette, so 'A' is entry 10, the bright green, and '2' the dark green of the
// outline.
constexpr AFX_ICON_RESOURCE kIcons[] = {
    {IDR_MAINFRAME, 32, 32, kPalette, kFrog},
};

constexpr AFX_VERSION_RESOURCE kVersion = {
    TOLLVUE_VERSION_RESOURCE, TOLLVUE_VERSION_RESOURCE, "Tollvue", "Tollvue.EXE", "Tollvue ｱﾌﾟﾘｹｰｼｮﾝ", 0x0411, 1200,
};

// The tables must be defined above this line and have static storage, since the structure refers
// to them for the whole run.
constexpr AFX_RESOURCES kResources = {kDialogs, kStrings, kIcons, &kVersion};

}  // namespace

// The only symbol here with external linkage, through which the framework reaches the tables. They
// are constant-initialised, so the result is usable even while other static objects are still
// being constructed.
const AFX_RESOURCES& AfxProgramResources() { return kResources; }
