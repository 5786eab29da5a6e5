/*
 * Supplies the resource tables, the application object and the logging dialog that the tests run,
 * together with the scripts that drive modal windows from within. RunSteps puts the steps in a
 * shared state and schedules Poll, which reschedules itself on a timer until the steps are used
 * up, a step times out or the Script is destroyed. A test creates its script first and then enters
 * a modal loop, in which the timers fire. The dialog writes its events to a log in order, so the
 * position of each log call relative to the base class call matters.
 */
#include "tests/afx/test_app.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/afx_testing.h"

namespace {

// Three entries are given; the other thirteen are zero, which is black.
constexpr COLORREF kIconPalette[16] = {RGB(0, 0, 0), RGB(0, 96, 0), RGB(64, 192, 64)};
// 32 strings of 32 characters, to agree with the 32 by 32 stated in kIcons. The digits used, 0 to
// 2, match the palette entries that are given.
constexpr LPCSTR kIconRows[] = {
    "................................", "............11111111............", ".........11111111111111.........",
    "........1112222222222111........", "......11122222222222222111......", ".....1112222222222222222111.....",
    "....112222222222222222222211....", "....112222222222222222222211....", "...11222222222222222222222211...",
    "..1122222222222222222222222211..", "..1122222000222222220002222211..", "..1222222000222222220002222221..",
    ".112222220002222222200022222211.", ".112222222222222222222222222211.", ".112222222222222222222222222211.",
    ".112222222222222222222222222211.", ".112222222222222222222222222211.", ".112222222222222222222222222211.",
    ".112222222222222222222222222211.", ".112222222222222222222222222211.", "..1222222222222222222222222221..",
    "..1122222222222222222222222211..", "..1122222000000000000002222211..", "...11222222222222222222222211...",
    "....112222222222222222222211....", "....112222222222222222222211....", ".....1112222222222222222111.....",
    "......11122222222222222111......", "........1112222222222111........", ".........11111111111111.........",
    "............11111111............", "................................",
};

// The controls differ on purpose: one button lacks WS_TABSTOP, another is disabled, and some
// captions hold half-width kana or an & mnemonic. Tests find the controls by the ids, so keep
// those in step with the header.
constexpr AFX_DLGITEMTEMPLATE kTestItems[] = {
    {"Button", "OK", IDOK, 240, 10, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
    {"Button", "ｷｬﾝｾﾙ", IDCANCEL, 240, 28, 50, 14, WS_TABSTOP, 0},
    {"Button", "状態", IDC_STATIC, 10, 8, 160, 28, BS_GROUPBOX, 0},
    {"Static", "状態表示", IDC_STATUS, 18, 20, 146, 10, SS_LEFT | WS_GROUP, 0},
    {"Button", "実行(&R)", IDC_RUN, 180, 10, 50, 14, WS_TABSTOP, 0},
    {"Button", "対象外", IDC_NO_TAB_STOP, 180, 28, 50, 14, 0, 0},
    {"Button", "無効", IDC_DISABLED, 180, 46, 50, 14, WS_TABSTOP | WS_DISABLED, 0},
    {"Static", "#128", IDC_STATIC, 10, 44, 20, 20, SS_ICON, 0},
    {"Static", "一覧(&L)", IDC_STATIC, 240, 60, 50, 8, SS_LEFT, 0},
    {"SysListView32", "List1", IDC_LIST, 10, 70, 280, 120, LVS_REPORT | WS_BORDER | WS_TABSTOP, 0},
};

// SS_NOPREFIX makes the & in the first text show as itself instead of underlining the next
// character.
constexpr AFX_DLGITEMTEMPLATE kSmallItems[] = {
    {"Static", "Version 1.0 & more", IDC_STATIC, 40, 10, 100, 8, SS_NOPREFIX | WS_GROUP, 0},
    {"Button", "OK", IDOK, 90, 28, 50, 14, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 0},
};

constexpr DWORD kDialogStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;

// DialogOpen recognises a dialog by these captions, so a change to one must be made there too. The
// small dialog leaves out WS_VISIBLE, so both kinds of template get used.
const AFX_DLGTEMPLATE kDialogs[] = {
    {IDD_TEST, "テスト画面", 0, 0, 300, 200, kDialogStyle, WS_EX_APPWINDOW, "ＭＳ Ｐゴシック", 9, kTestItems},
    {IDD_SMALL, "小さな画面", 0, 0, 150, 50, kDialogStyle & ~WS_VISIBLE, 0, "ＭＳ Ｐゴシック", 9, kSmallItems},
};

const AFX_STRING_RESOURCE kStrings[] = {{IDS_ABOUT, "テスト のﾊﾞｰｼﾞｮﾝ情報(&A)..."}};

const AFX_ICON_RESOURCE kIcons[] = {{IDI_TEST, 32, 32, std::span<const COLORREF, 16>(kIconPalette), kIconRows}};

const AFX_RESOURCES kResources = {kDialogs, kStrings, kIcons, nullptr};

}  // namespace

const AFX_RESOURCES& AfxProgramResources() { return kResources; }

// ---- The application -------------------------------------------------------

CTestApp theTestApp;

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
ON_COMMAND(ID_HELP, OnTestHelp)
END_MESSAGE_MAP()

// ---- The dialog ------------------------------------------------------------

CTestDialog::CTestDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

void CTestDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // The small template has no list control, so binding it there would fail.
    if (m_nIDTemplate == IDD_TEST) DDX_Control(pDX, IDC_LIST, list);
}

BOOL CTestDialog::OnInitDialog() {
    log.emplace_back("OnInitDialog");
    // The base call runs DoDataExchange, which attaches list to its control; onInit below can
    // therefore use the list.
    CDialog::OnInitDialog();
    if (addAboutItem) {
        // FALSE asks for a copy of the window menu that this dialog may change.
        if (CMenu* menu = GetSystemMenu(FALSE)) {
            CString text;
            text.LoadString(IDS_ABOUT);
            menu->AppendMenu(MF_SEPARATOR);
            menu->AppendMenu(MF_STRING, IDM_ABOUT, text);
        }
    }
    dialogBrush.Attach(CreateSolidBrush(kDialogColor));
    staticBrush.Attach(CreateSolidBrush(kStaticColor));
    if (onInit) onInit(*this);
    // TRUE leaves it to the framework to set the initial focus.
    return TRUE;
}

void CTestDialog::OnOK() {
    log.emplace_back("OnOK");
    CDialog::OnOK();
}

void CTestDialog::OnCancel() {
    log.emplace_back("OnCancel");
    CDialog::OnCancel();
}

void CTestDialog::OnSysCommand(UINT nID, LPARAM lParam) {
    log.push_back("OnSysCommand " + std::to_string(nID));
    // The system uses the low four bits of a command id itself, so they are masked off before
    // comparing. A close arrives as 61536, 0xF060, which is not IDM_ABOUT and goes to the base
    // class, leading on to OnCancel.
    if ((nID & 0xFFF0) == IDM_ABOUT) {
        // A second instance with its own log, so its events do not mix with those of the outer
        // dialog. DoModal blocks here until it is closed.
        CTestDialog about(IDD_SMALL);
        about.addAboutItem = false;
        about.DoModal();
    } else {
        CDialog::OnSysCommand(nID, lParam);
    }
}

HBRUSH CTestDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    HBRUSH brush = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    // Everything but the dialog's background and static controls keeps the brush chosen by the
    // base class.
    if (nCtlColor == CTLCOLOR_DLG) return dialogBrush;
    if (nCtlColor == CTLCOLOR_STATIC) {
        // Without this, text would be drawn on the device context's background colour instead of
        // letting staticBrush show behind it.
        if (transparentStatic) pDC->SetBkMode(TRANSPARENT);
        return staticBrush;
    }
    return brush;
}

void CTestDialog::OnDestroy() {
    CDialog::OnDestroy();
    log.emplace_back("OnDestroy");
    // A window receives WM_DESTROY before its children are destroyed, so the status text can still
    // be read here and kept for after the dialog is gone.
    statusAtDestroy = afxtest::ControlText(this, IDC_STATUS);
    listHadWindowAtDestroy = list.m_hWnd != nullptr;
    if (onDestroy) onDestroy(*this);
}

void CTestDialog::OnRun() { log.emplace_back("OnRun"); }

LRESULT CTestDialog::OnCustom(WPARAM wParam, LPARAM lParam) {
    log.push_back("OnCustom " + std::to_string(wParam));
    // The sum lets the sender see that both parameters arrived and that the result came back: 3
    // and 4 give 7.
    return static_cast<LRESULT>(wParam) + lParam;
}

BEGIN_MESSAGE_MAP(CTestDialog, CDialog)
ON_WM_SYSCOMMAND()
ON_WM_CTLCOLOR()
ON_WM_DESTROY()
ON_BN_CLICKED(IDC_RUN, OnRun)
ON_MESSAGE(WM_TEST_CUSTOM, OnCustom)
END_MESSAGE_MAP()

// ---- Scripted flows --------------------------------------------------------

namespace {

// Closes whatever is open, innermost first, after a step timed out.
void CloseEverything() {
    afxtest::MessageBoxInfo box;
    // The bound keeps a window that refuses to close from turning a failed test into an endless
    // loop.
    for (int guard = 0; guard < 20; ++guard) {
        if (afxtest::FindMessageBox(&box)) {
            // The last button is the one least likely to commit to anything: Cancel of
            // Yes-No-Cancel, No of Yes-No.
            afxtest::PressMessageBoxButton(box.buttons.back());
        } else if (afxtest::FileDialogOpen()) {
            afxtest::CancelFileDialog();
        } else if (CDialog* dialog = afxtest::FindModalDialog()) {
            dialog->EndDialog(IDCANCEL);
        } else {
            return;
        }
    }
}

constexpr int kPollMilliseconds = 10;

}  // namespace

// Shared by the Script and by each pending timer callback, so it lives on until the last of them
// lets go, even when the test has already returned.
struct ScriptState {
    std::vector<Step> steps;
    std::size_t next = 0;
    int timeout = 0;
    // Milliseconds spent on the current step, reset when a step becomes ready; the timeout is thus
    // per step, not for the whole script.
    int waited = 0;
    bool cancelled = false;
};

namespace {

void Poll(const std::shared_ptr<ScriptState>& script) {
    // Ends the chain: no further timer is set once the script is cancelled or has no step left.
    if (script->cancelled || script->next >= script->steps.size()) return;
    Step& step = script->steps[script->next];
    if (!step.ready || step.ready()) {
        // Advanced before acting, so that a poll running inside the action's modal loop looks at
        // the next step and does not repeat this one.
        ++script->next;
        script->waited = 0;
        // Wait for the next step before acting: the action may open a
        // modal loop that only a later step ends.
        afxtest::RunLater([script] { Poll(script); }, kPollMilliseconds);
        if (step.act) step.act();
        return;
    }
    script->waited += kPollMilliseconds;
    // Time is counted in polls, not read from a clock. With the default of 10000, a step fails on
    // its 1001st unsuccessful poll, when waited reaches 10010.
    if (script->waited > script->timeout) {
        ADD_FAILURE() << "step " << script->next << " of a scripted flow was not ready in time";
        script->cancelled = true;
        // Closing the windows lets the blocked modal calls in the test return, so it can finish as
        // failed.
        CloseEverything();
        return;
    }
    afxtest::RunLater([script] { Poll(script); }, kPollMilliseconds);
}

}  // namespace

// A timer may still be pending and cannot be taken back; it finds the flag set and returns without
// touching step functions that refer to the test's locals.
Script::~Script() { m_state->cancelled = true; }

Script RunSteps(std::vector<Step> steps, int timeoutMilliseconds) {
    auto script = std::make_shared<ScriptState>();
    script->steps = std::move(steps);
    script->timeout = timeoutMilliseconds;
    // Nothing runs yet: the first poll comes from a message loop, so the caller has time to open
    // its window.
    afxtest::RunLater([script] { Poll(script); }, kPollMilliseconds);
    return Script(script);
}

bool MessageBoxOpen() { return afxtest::FindMessageBox(nullptr); }

bool DialogOpen(UINT templateId) {
    CDialog* dialog = afxtest::FindModalDialog();
    // A dialog that exists but is not shown yet does not count, so steps act on a window that is
    // really up.
    if (dialog == nullptr || !afxtest::IsVisible(dialog)) return false;
    // The template id is the dialog's own; the caption tells them apart.
    CString caption;
    caption = afxtest::WindowText(dialog);
    return caption == (templateId == IDD_SMALL ? "小さな画面" : "テスト画面");
}

INT_PTR RunAsMainWindow(CDialog& dialog) {
    // Set before DoModal so that message boxes opened meanwhile have this dialog as the main
    // window to be centred over.
    theTestApp.m_pMainWnd = &dialog;
    const INT_PTR result = dialog.DoModal();
    // The dialog belongs to the caller and may be gone soon after, so the pointer must not outlast
    // this call.
    theTestApp.m_pMainWnd = nullptr;
    return result;
}
