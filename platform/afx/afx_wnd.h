// A part of platform/afx/afx.h, the same on both systems: the window and
// the dialog. Each system's afx.h includes it after its CMenu and the
// message maps. Include afx.h, not this.
#pragma once

#include <memory>

class CDataExchange;

class CWnd : public CCmdTarget {
public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // These may be called from any thread. From another thread than the
    // window's own they run on the window's thread while the caller waits,
    // as a window system delivers a message sent across threads.
    void SetWindowText(LPCSTR text);
    void SetDlgItemText(int id, LPCSTR text);
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Queues the message for the window thread and returns at once; FALSE
    // when there is no window.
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
    friend struct AfxWindow;  // each system's window code
    friend void DDX_Control(CDataExchange* pDX, int id, CWnd& control);
    // What a system's window code keeps with the object itself (on Windows
    // the objects GetDlgItem hands out); null where the window keeps all.
    struct Kept;
    std::unique_ptr<Kept> m_kept;
};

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
    friend struct AfxWindow;
};
