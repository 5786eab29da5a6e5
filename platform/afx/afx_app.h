// A part of platform/afx/afx.h, the same on both systems; each system's afx.h
// includes it at its end, after its windows, dialogs and threads. Include
// afx.h, not this.
#pragma once

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
    CWnd* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
};

// Binds a control object to the dialog's control with that id.
void DDX_Control(CDataExchange* pDX, int id, CWnd& control);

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

    // F1: the program's help file, help/tollvue-help.html beside the
    // program, in a window of its own.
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
// application's name. It may be called from any thread, and the caller
// waits for the answer. A box that names no icon and asks OK, OK-Cancel,
// Yes-No or Yes-No-Cancel shows the exclamation icon.
int AfxMessageBox(LPCSTR text, UINT type = MB_OK, UINT helpId = 0);
