// Windows, dialogs and their message maps over Win32.
#include <cstring>
#include <map>
#include <memory>

#include "platform/afx/afx.h"

// ---- Message maps ----------------------------------------------------------

BEGIN_MESSAGE_MAP(CDialog, CWnd)
END_MESSAGE_MAP()

// ---- The dialog procedure --------------------------------------------------

namespace {

// The message being handled on this thread, so that Default() knows what
// to pass on.
struct CurrentMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
thread_local const CurrentMessage* current = nullptr;

bool IsCtlColor(UINT message) { return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC; }

// Centres a dialog over its owner, or over the work area of the screen
// when it has none, as the class library does for a dialog whose
// initialisation did not place it.
void Centre(HWND dialog) {
    RECT area{};
    HWND owner = GetWindow(dialog, GW_OWNER);
    if (owner != nullptr && IsWindowVisible(owner) && !IsIconic(owner)) {
        GetWindowRect(owner, &area);
    } else {
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    }
    RECT own{};
    GetWindowRect(dialog, &own);
    const LONG width = own.right - own.left;
    const LONG height = own.bottom - own.top;
    LONG x = area.left + (area.right - area.left - width) / 2;
    LONG y = area.top + (area.bottom - area.top - height) / 2;
    RECT screen{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &screen, 0);
    if (x + width > screen.right) x = screen.right - width;
    if (y + height > screen.bottom) y = screen.bottom - height;
    if (x < screen.left) x = screen.left;
    if (y < screen.top) y = screen.top;
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

struct AfxWindow {
    static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        CDialog* dialog = nullptr;
        if (message == WM_INITDIALOG) {
            dialog = reinterpret_cast<CDialog*>(lParam);
            SetWindowLongPtrA(window, DWLP_USER, reinterpret_cast<LONG_PTR>(dialog));
            dialog->m_hWnd = window;
        } else {
            dialog = reinterpret_cast<CDialog*>(GetWindowLongPtrA(window, DWLP_USER));
        }
        if (dialog == nullptr) return FALSE;

        const CurrentMessage frame{window, message, wParam, lParam};
        const CurrentMessage* previous = current;
        current = &frame;
        const INT_PTR result = Dispatch(*dialog, window, message, wParam, lParam);
        current = previous;
        if (message == WM_NCDESTROY) {
            dialog->m_hWnd = nullptr;
            SetWindowLongPtrA(window, DWLP_USER, 0);
        }
        return result;
    }

    static INT_PTR Dispatch(CDialog& dialog, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_INITDIALOG) {
            RECT before{};
            GetWindowRect(window, &before);
            const BOOL focusDefault = dialog.OnInitDialog();
            RECT after{};
            GetWindowRect(window, &after);
            const auto style = static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE));
            if (std::memcmp(&before, &after, sizeof before) == 0 && (style & (DS_CENTER | DS_ABSALIGN | WS_CHILD)) == 0) {
                Centre(window);
            }
            return focusDefault;
        }
        // F1 in a dialog: the application's Help command, as the platform raises it.
        if (message == WM_HELP) {
            LRESULT result = 0;
            if (CWinApp* app = AfxGetApp()) app->OnWndMsg(WM_COMMAND, MAKEWPARAM(ID_HELP, 0), 0, &result);
            SetWindowLongPtrA(window, DWLP_MSGRESULT, TRUE);
            return TRUE;
        }
        if (message == WM_COMMAND) {
            if (!dialog.OnCommand(wParam, lParam)) return FALSE;
            SetWindowLongPtrA(window, DWLP_MSGRESULT, 0);
            return TRUE;
        }
        if (IsCtlColor(message)) {
            CDC dc;
            dc.m_hDC = reinterpret_cast<HDC>(wParam);
            CWnd control;
            control.m_hWnd = reinterpret_cast<HWND>(lParam);
            const AFX_CTLCOLOR info{&control, message - WM_CTLCOLORMSGBOX};
            LRESULT brush = 0;
            const BOOL handled = dialog.OnWndMsg(AFX_WM_CTLCOLOR, reinterpret_cast<WPARAM>(&dc),
                                                 reinterpret_cast<LPARAM>(&info), &brush);
            dc.m_hDC = nullptr;
            control.m_hWnd = nullptr;
            // These messages return their brush straight from the procedure.
            return handled ? static_cast<INT_PTR>(brush) : FALSE;
        }
        LRESULT result = 0;
        if (!dialog.OnWndMsg(message, wParam, lParam, &result)) return FALSE;
        if (message == WM_QUERYDRAGICON) return static_cast<INT_PTR>(result);
        SetWindowLongPtrA(window, DWLP_MSGRESULT, result);
        return TRUE;
    }
};

// ---- CWnd ------------------------------------------------------------------

struct CWnd::Kept {
    // The objects GetDlgItem hands out, one per control, kept as long as
    // this window object.
    std::map<int, std::unique_ptr<CWnd>> items;
    CMenu systemMenu;
};

CWnd::CWnd() : m_kept(std::make_unique<Kept>()) {}

// The window itself belongs to the dialog manager, which destroys it.
CWnd::~CWnd() = default;

void CWnd::SetWindowText(LPCSTR text) { ::SetWindowTextA(m_hWnd, text); }

void CWnd::SetDlgItemText(int id, LPCSTR text) { ::SetDlgItemTextA(m_hWnd, id, text); }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
}

CWnd* CWnd::GetDlgItem(int id) const {
    HWND control = ::GetDlgItem(m_hWnd, id);
    if (control == nullptr) return nullptr;
    std::unique_ptr<CWnd>& item = m_kept->items[id];
    if (!item) item = std::make_unique<CWnd>();
    item->m_hWnd = control;
    return item.get();
}

BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }

BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }

void CWnd::GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }

HICON CWnd::SetIcon(HICON icon, BOOL bigIcon) {
    return reinterpret_cast<HICON>(::SendMessageA(m_hWnd, WM_SETICON, bigIcon ? ICON_BIG : ICON_SMALL,
                                                  reinterpret_cast<LPARAM>(icon)));
}

CMenu* CWnd::GetSystemMenu(BOOL revert) {
    CMenu& menu = m_kept->systemMenu;
    menu.m_hMenu = ::GetSystemMenu(m_hWnd, revert);
    return menu.m_hMenu != nullptr ? &menu : nullptr;
}

LRESULT CWnd::Default() {
    if (current == nullptr || current->window != m_hWnd) return 0;
    // The window's own class procedure would call the dialog procedure
    // again; the system's default processing is what is left to do.
    return DefWindowProcA(current->window, current->message, current->wParam, current->lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    return OnWndMsg(WM_COMMAND, wParam, lParam, &result);
}

void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }

void CWnd::OnPaint() { Default(); }

HCURSOR CWnd::OnQueryDragIcon() { return nullptr; }

HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }

void CWnd::OnDestroy() { Default(); }

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idNewItem, LPCSTR newItem) {
    return ::AppendMenuA(m_hMenu, flags, idNewItem, newItem);
}

void DDX_Control(CDataExchange* pDX, int id, CWnd& control) {
    if (pDX == nullptr || pDX->m_pDlgWnd == nullptr) return;
    control.m_hWnd = ::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, id);
}

// ---- CDialog ---------------------------------------------------------------

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() = default;

INT_PTR CDialog::DoModal() {
    // Without a parent a dialog other than the main window is owned by it,
    // so it opens centred over it and the main window waits.
    CWnd* owner = m_pParentWnd;
    if (owner == nullptr && AfxGetMainWnd() != this) owner = AfxGetMainWnd();
    HWND ownerWindow = owner != nullptr ? owner->m_hWnd : nullptr;
    return DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(m_nIDTemplate), ownerWindow,
                           &AfxWindow::Procedure, reinterpret_cast<LPARAM>(this));
}

void CDialog::EndDialog(int result) { ::EndDialog(m_hWnd, result); }

void CDialog::OnOK() { EndDialog(IDOK); }

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (CWnd::OnCommand(wParam, lParam)) return TRUE;
    if (HIWORD(wParam) != BN_CLICKED) return FALSE;
    switch (LOWORD(wParam)) {
        case IDOK: OnOK(); return TRUE;
        case IDCANCEL: OnCancel(); return TRUE;
        default: return FALSE;
    }
}

// ---- CListCtrl -------------------------------------------------------------

int CListCtrl::InsertColumn(int column, LPCSTR heading, int format, int width, int subItem) {
    LVCOLUMNA info{};
    info.mask = LVCF_FMT | LVCF_TEXT;
    info.fmt = format;
    info.pszText = const_cast<LPSTR>(heading);
    if (width != -1) {
        info.mask |= LVCF_WIDTH;
        info.cx = width;
    }
    if (subItem != -1) {
        info.mask |= LVCF_SUBITEM;
        info.iSubItem = subItem;
    }
    return static_cast<int>(
        ::SendMessageA(m_hWnd, LVM_INSERTCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info)));
}

BOOL CListCtrl::DeleteColumn(int column) {
    return static_cast<BOOL>(::SendMessageA(m_hWnd, LVM_DELETECOLUMN, static_cast<WPARAM>(column), 0));
}

int CListCtrl::InsertItem(int item, LPCSTR text) {
    LVITEMA info{};
    info.mask = LVIF_TEXT;
    info.iItem = item;
    info.pszText = const_cast<LPSTR>(text);
    return static_cast<int>(::SendMessageA(m_hWnd, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&info)));
}

BOOL CListCtrl::SetItemText(int item, int subItem, LPCSTR text) {
    LVITEMA info{};
    info.iSubItem = subItem;
    info.pszText = const_cast<LPSTR>(text);
    return static_cast<BOOL>(
        ::SendMessageA(m_hWnd, LVM_SETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&info)));
}

BOOL CListCtrl::DeleteAllItems() { return static_cast<BOOL>(::SendMessageA(m_hWnd, LVM_DELETEALLITEMS, 0, 0)); }

DWORD CListCtrl::GetExtendedStyle() const {
    return static_cast<DWORD>(::SendMessageA(m_hWnd, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
}

DWORD CListCtrl::SetExtendedStyle(DWORD exStyle) {
    return static_cast<DWORD>(::SendMessageA(m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(exStyle)));
}

CSize CListCtrl::ApproximateViewRect(CSize size, int count) const {
    const auto packed = static_cast<DWORD>(::SendMessageA(m_hWnd, LVM_APPROXIMATEVIEWRECT, static_cast<WPARAM>(count),
                                                          MAKELPARAM(size.cx, size.cy)));
    return CSize(static_cast<short>(LOWORD(packed)), static_cast<short>(HIWORD(packed)));
}

BOOL CListCtrl::Scroll(CSize size) {
    return static_cast<BOOL>(::SendMessageA(m_hWnd, LVM_SCROLL, static_cast<WPARAM>(size.cx), size.cy));
}
