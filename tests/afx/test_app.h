// The resources, application object and dialog class that the library's
// tests run against.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/afx/afx.h"

inline constexpr UINT IDD_TEST = 200;
inline constexpr UINT IDD_SMALL = 201;
inline constexpr UINT IDI_TEST = 128;
inline constexpr UINT IDS_ABOUT = 101;
inline constexpr UINT IDM_ABOUT = 0x0010;
inline constexpr int IDC_STATUS = 1000;
inline constexpr int IDC_RUN = 1001;
inline constexpr int IDC_LIST = 1003;
inline constexpr int IDC_NO_TAB_STOP = 1004;
inline constexpr int IDC_DISABLED = 1005;
inline constexpr UINT WM_TEST_CUSTOM = WM_USER + 5;

inline constexpr COLORREF kDialogColor = RGB(162, 188, 189);
inline constexpr COLORREF kStaticColor = RGB(200, 220, 160);

class CTestApp : public CWinApp {
public:
    int helpCount = 0;

protected:
    afx_msg void OnTestHelp() { ++helpCount; }
    DECLARE_MESSAGE_MAP()
};

extern CTestApp theTestApp;

// Logs what reaches it, in order, and colours itself as the program does.
class CTestDialog : public CDialog {
public:
    explicit CTestDialog(UINT templateId = IDD_TEST, CWnd* parent = nullptr);

    std::vector<std::string> log;
    CListCtrl list;
    CBrush dialogBrush;
    CBrush staticBrush;
    bool transparentStatic = true;
    bool addAboutItem = true;
    CString statusAtDestroy;
    BOOL listHadWindowAtDestroy = FALSE;
    std::function<void(CTestDialog&)> onInit;
    std::function<void(CTestDialog&)> onDestroy;

    void OnOK() override;
    void OnCancel() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnDestroy();
    afx_msg void OnRun();
    afx_msg LRESULT OnCustom(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};

// A modal flow scripted from inside its loops: each step waits until it is
// ready and then acts. The next step is already waiting while one acts, so
// an action may open a modal window for a later step to answer. A step that
// is not ready in time fails the test and every open window is closed.
// Steps left when the returned script goes out of scope never run, so they
// may refer to the test's locals.
struct Step {
    std::function<bool()> ready;  // null: ready at once
    std::function<void()> act;
};
struct ScriptState;
class Script {
public:
    explicit Script(std::shared_ptr<ScriptState> state) : m_state(std::move(state)) {}
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

private:
    std::shared_ptr<ScriptState> m_state;
};
[[nodiscard]] Script RunSteps(std::vector<Step> steps, int timeoutMilliseconds = 10000);

// Ready helpers.
bool MessageBoxOpen();
bool DialogOpen(UINT templateId);

// A dialog runs with the test's main window set to it.
INT_PTR RunAsMainWindow(CDialog& dialog);
