// The class library the program is written against, over the real Win32
// window system: dialogs from the program's dialog resources, their
// message maps dispatched from the dialog procedure, the list view, the
// common Save-As dialog, message boxes, brushes, strings and worker
// threads. The Windows build finds this file as platform/afx/afx.h
// (cmake/Windows.cmake). Texts are code page 932 bytes and go to the "A"
// functions: the program runs with the Japanese system locale.
#pragma once

#include <cstdarg>
#include <map>
#include <memory>
#include <span>
#include <string>

#include "platform/win32/win32.h"

#include <commctrl.h>
#include <commdlg.h>

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
inline constexpr UINT ID_HELP = 0xE146;  // 57670, F1 without Shift, Ctrl or Alt

// ---- Geometry --------------------------------------------------------------

class CSize : public SIZE {
public:
    CSize() : SIZE{0, 0} {}
    CSize(LONG width, LONG height) : SIZE{width, height} {}
};

class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(LONG l, LONG t, LONG r, LONG b) : RECT{l, t, r, b} {}
    LONG Width() const { return right - left; }
    LONG Height() const { return bottom - top; }
    operator LPRECT() { return this; }
};

// ---- CString ---------------------------------------------------------------

// A byte string in code page 932.
class CString {
public:
    CString() = default;
    CString(LPCSTR text);  // NOLINT(google-explicit-constructor): as the platform's string class
    CString(LPCSTR text, int length);
    explicit CString(char ch, int repeat = 1);

    int GetLength() const { return static_cast<int>(m_text.size()); }
    BOOL IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    LPCSTR GetString() const { return m_text.c_str(); }
    operator LPCSTR() const { return m_text.c_str(); }  // NOLINT(google-explicit-constructor)

    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    int Find(char ch, int start = 0) const;
    int Find(LPCSTR sub, int start = 0) const;
    int Compare(LPCSTR other) const;

    CString& operator=(LPCSTR text);
    CString& operator+=(const CString& text);
    CString& operator+=(LPCSTR text);
    CString& operator+=(char ch);
    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, LPCSTR b);
    friend CString operator+(LPCSTR a, const CString& b);
    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    friend bool operator==(const CString& a, LPCSTR b);

    void Format(LPCSTR format, ...) __attribute__((format(gnu_printf, 2, 3)));
    void FormatV(LPCSTR format, va_list args) __attribute__((format(gnu_printf, 2, 0)));

    // Loads a string resource; FALSE, and the text is empty, when there is none.
    BOOL LoadString(UINT id);

private:
    std::string m_text;
};

// ---- Resources -------------------------------------------------------------
//
// The program's resources are data in its own source; the build writes
// them into the program file's resource script (platform/afx/windows/
// resource_script.cpp), and the running program finds them there.

struct AFX_DLGITEMTEMPLATE {
    LPCSTR windowClass;  // "Button", "Static" or "SysListView32"
    LPCSTR text;         // for an icon, "#" and the icon's resource id
    int id;
    short x, y, cx, cy;  // dialog units
    DWORD style;
    DWORD exStyle;
};

struct AFX_DLGTEMPLATE {
    UINT id;
    LPCSTR caption;
    short x, y, cx, cy;  // dialog units
    DWORD style;
    DWORD exStyle;
    LPCSTR fontFace;
    WORD pointSize;
    std::span<const AFX_DLGITEMTEMPLATE> items;
};

struct AFX_STRING_RESOURCE {
    UINT id;
    LPCSTR text;
};

// The command line's usage texts: the Windows program takes no arguments
// and leaves them out of its resources.
constexpr UINT AFX_IDS_USAGE = 0xEF00;
constexpr UINT AFX_IDS_USAGE_ENGLISH = 0xEF01;

// A 16-colour icon: one text row per pixel row, one character per pixel,
// '.' for transparent and a hexadecimal digit for a colour of the palette.
struct AFX_ICON_RESOURCE {
    UINT id;
    int width;
    int height;
    std::span<const COLORREF, 16> palette;
    std::span<const LPCSTR> rows;
};

struct AFX_VERSION_RESOURCE {
    LPCSTR fileVersion;
    LPCSTR productVersion;
    LPCSTR internalName;
    LPCSTR originalFilename;
    LPCSTR productName;
    WORD language;
    WORD codePage;
};

struct AFX_RESOURCES {
    std::span<const AFX_DLGTEMPLATE> dialogs;
    std::span<const AFX_STRING_RESOURCE> strings;
    std::span<const AFX_ICON_RESOURCE> icons;
    const AFX_VERSION_RESOURCE* version;
};

const AFX_RESOURCES& AfxProgramResources();

// ---- GDI -------------------------------------------------------------------

class CDC {
public:
    CDC() = default;
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC GetSafeHdc() const { return m_hDC; }
    int SetBkMode(int mode);
    COLORREF SetTextColor(COLORREF color);
    BOOL DrawIcon(int x, int y, HICON icon);

    HDC m_hDC = nullptr;
};

class CWnd;

// Painting of a window between the begin and the end of a paint message.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* window);
    ~CPaintDC() override;

private:
    HWND m_hWnd;
    PAINTSTRUCT m_paint{};
};

class CGdiObject {
public:
    virtual ~CGdiObject();
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    ~CBrush() override;  // deletes the brush it holds
    CBrush(const CBrush&) = delete;
    CBrush& operator=(const CBrush&) = delete;

    BOOL CreateSolidBrush(COLORREF color);
    BOOL Attach(HBRUSH brush);
    operator HBRUSH() const { return m_hObject; }  // NOLINT(google-explicit-constructor)

private:
    HBRUSH m_hObject = nullptr;
};

// ---- Message maps ----------------------------------------------------------

class CCmdTarget;
typedef LRESULT (*AFX_PMSG)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // 0 ends the map
    UINT nCode;     // notification code of WM_COMMAND
    UINT nID;       // control id of WM_COMMAND, otherwise 0
    AFX_PMSG pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// The one entry that answers every WM_CTLCOLOR* message of Win32; the
// dialog procedure hands it the kind (CTLCOLOR_DLG, CTLCOLOR_STATIC, ...).
inline constexpr UINT AFX_WM_CTLCOLOR = 0x0019;

template <class T, auto F>
LRESULT AfxSig_v(CCmdTarget* target, WPARAM, LPARAM) {
    (static_cast<T*>(target)->*F)();
    return 0;
}
template <class T, auto F>
LRESULT AfxSig_vwl(CCmdTarget* target, WPARAM wParam, LPARAM lParam) {
    (static_cast<T*>(target)->*F)(static_cast<UINT>(wParam), lParam);
    return 0;
}
template <class T, auto F>
LRESULT AfxSig_hcur(CCmdTarget* target, WPARAM, LPARAM) {
    return reinterpret_cast<LRESULT>((static_cast<T*>(target)->*F)());
}
template <class T, auto F>
LRESULT AfxSig_lwl(CCmdTarget* target, WPARAM wParam, LPARAM lParam) {
    return (static_cast<T*>(target)->*F)(wParam, lParam);
}
// AFX_WM_CTLCOLOR carries the device context in wParam and this record in lParam.
struct AFX_CTLCOLOR {
    CWnd* pWnd;
    UINT nCtlType;
};
template <class T, auto F>
LRESULT AfxSig_ctlcolor(CCmdTarget* target, WPARAM wParam, LPARAM lParam) {
    const auto* ctl = reinterpret_cast<const AFX_CTLCOLOR*>(lParam);
    return reinterpret_cast<LRESULT>(
        (static_cast<T*>(target)->*F)(reinterpret_cast<CDC*>(wParam), ctl->pWnd, ctl->nCtlType));
}

#define DECLARE_MESSAGE_MAP()                          \
protected:                                             \
    static const AFX_MSGMAP* GetThisMessageMap();      \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }        \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                         \
        using ThisClass [[maybe_unused]] = theClass; /* unused by an empty map */             \
        using TheBaseClass = baseClass;                                                       \
        static const AFX_MSGMAP_ENTRY messageEntries[] = {
#define END_MESSAGE_MAP()                                                                     \
        {0, 0, 0, nullptr}};                                                                  \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, messageEntries}; \
        return &messageMap;                                                                   \
    }

#define ON_WM_SYSCOMMAND() {WM_SYSCOMMAND, 0, 0, &AfxSig_vwl<ThisClass, &ThisClass::OnSysCommand>},
#define ON_WM_PAINT() {WM_PAINT, 0, 0, &AfxSig_v<ThisClass, &ThisClass::OnPaint>},
#define ON_WM_QUERYDRAGICON() {WM_QUERYDRAGICON, 0, 0, &AfxSig_hcur<ThisClass, &ThisClass::OnQueryDragIcon>},
#define ON_WM_CTLCOLOR() {AFX_WM_CTLCOLOR, 0, 0, &AfxSig_ctlcolor<ThisClass, &ThisClass::OnCtlColor>},
#define ON_WM_DESTROY() {WM_DESTROY, 0, 0, &AfxSig_v<ThisClass, &ThisClass::OnDestroy>},
#define ON_BN_CLICKED(id, memberFxn) {WM_COMMAND, BN_CLICKED, static_cast<UINT>(id), &AfxSig_v<ThisClass, &ThisClass::memberFxn>},
#define ON_COMMAND(id, memberFxn) ON_BN_CLICKED(id, memberFxn)
#define ON_MESSAGE(message, memberFxn) {message, 0, 0, &AfxSig_lwl<ThisClass, &ThisClass::memberFxn>},

#define afx_msg

class CObject {
public:
    virtual ~CObject() = default;
};

class CCmdTarget : public CObject {
public:
    // Finds the handler of a message in the maps, most derived class first;
    // FALSE when none handles it.
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

// ---- Windows ---------------------------------------------------------------

class CMenu {
public:
    BOOL AppendMenu(UINT flags, UINT_PTR idNewItem = 0, LPCSTR newItem = nullptr);
    HMENU m_hMenu = nullptr;
};

class CDataExchange;

class CWnd : public CCmdTarget {
public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // From another thread than the window's own these are carried out on
    // the window's thread while the caller waits, as Win32 delivers a
    // message sent across threads.
    void SetWindowText(LPCSTR text);
    void SetDlgItemText(int id, LPCSTR text);
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    CWnd* GetDlgItem(int id) const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsIconic() const;
    void GetClientRect(LPRECT rect) const;
    HICON SetIcon(HICON icon, BOOL bigIcon);
    CMenu* GetSystemMenu(BOOL revert);

protected:
    // Default processing of each message; a class's own handler calls the
    // base class's to get it.
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnDestroy();
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    LRESULT Default();

public:
    HWND m_hWnd = nullptr;

    DECLARE_MESSAGE_MAP()

private:
    friend void DDX_Control(CDataExchange* pDX, int id, CWnd& control);
    friend struct AfxDialogProcedure;
    // The objects GetDlgItem hands out, one per control, kept as long as
    // this window object.
    mutable std::map<int, std::unique_ptr<CWnd>> m_items;
    CMenu m_systemMenu;
};

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
    CWnd* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
};

// Binds a control object to the dialog's control with that id.
void DDX_Control(CDataExchange* pDX, int id, CWnd& control);

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    // Creates the dialog from its template, runs it modally over its owner
    // (centred on it, or on the screen when it has none) and returns the
    // result given to EndDialog.
    virtual INT_PTR DoModal();
    void EndDialog(int result);
    virtual BOOL OnInitDialog();
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

protected:
    virtual void OnOK();
    virtual void OnCancel();
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;

    DECLARE_MESSAGE_MAP()

private:
    friend struct AfxDialogProcedure;
};

// The list view in report view.
class CListCtrl : public CWnd {
public:
    int InsertColumn(int column, LPCSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
    BOOL DeleteColumn(int column);
    int InsertItem(int item, LPCSTR text);
    BOOL SetItemText(int item, int subItem, LPCSTR text);
    BOOL DeleteAllItems();
    DWORD GetExtendedStyle() const;
    DWORD SetExtendedStyle(DWORD exStyle);
    CSize ApproximateViewRect(CSize size = CSize(-1, -1), int count = -1) const;
    BOOL Scroll(CSize size);
};

// The common Save-As (or Open) dialog.
class CFileDialog {
public:
    // filter: pairs of label and pattern, each ended by '|', the list by "||".
    explicit CFileDialog(BOOL openFileDialog, LPCSTR defaultExtension = nullptr, LPCSTR fileName = nullptr,
                         DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR filter = nullptr,
                         CWnd* parent = nullptr);

    INT_PTR DoModal();
    CString GetPathName() const;

private:
    BOOL m_bOpenFileDialog;
    CString m_defaultExtension;
    CString m_fileName;
    DWORD m_flags;
    CString m_filter;
    CWnd* m_pParentWnd;
    CString m_pathName;
};

// ---- Threads and the application ------------------------------------------

typedef UINT (*AFX_THREADPROC)(LPVOID parameter);

class CWinThread : public CCmdTarget {
public:
    CWinThread() = default;
    ~CWinThread() override;
    DWORD ResumeThread();

    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    BOOL m_bAutoDelete = TRUE;
    CWnd* m_pMainWnd = nullptr;

private:
    friend CWinThread* AfxBeginThread(AFX_THREADPROC, LPVOID, int, UINT, DWORD, LPSECURITY_ATTRIBUTES);
    static unsigned __stdcall Start(void* thread);
    AFX_THREADPROC m_pfnThreadProc = nullptr;
    LPVOID m_pThreadParams = nullptr;
};

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID parameter, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stackSize = 0, DWORD createFlags = 0, LPSECURITY_ATTRIBUTES attributes = nullptr);

class CWinApp : public CWinThread {
public:
    // Without a name the application takes the program file's name without
    // its extension; that name captions every message box.
    explicit CWinApp(LPCSTR appName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance();
    HICON LoadIcon(UINT id) const;
    BOOL Enable3dControlsStatic();

    LPCSTR m_pszAppName = nullptr;

    // Default help: there is no help file.
    afx_msg void OnHelp();

protected:
    DECLARE_MESSAGE_MAP()

private:
    CString m_appName;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
void AfxEnableControlContainer();

// A message box owned by the main window and captioned with the
// application's name. A box that names no icon and asks OK, OK-Cancel,
// Yes-No or Yes-No-Cancel shows the exclamation icon.
int AfxMessageBox(LPCSTR text, UINT type = MB_OK, UINT helpId = 0);
