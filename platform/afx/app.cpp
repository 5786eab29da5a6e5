#include "platform/afx/app_name.h"
#include "platform/codepage/cp932.h"
#include "platform/afx/gdi.h"
#include "platform/afx/window.h"

namespace {

CWinApp* theApplication = nullptr;

}  // namespace

CWinApp::CWinApp(LPCSTR appName) {
    theApplication = this;
    // Without a name the application takes that of its executable, converted from UTF-8 to code
    // page 932.
    m_appName = appName != nullptr ? CString(appName) : CString(cp932::FromUtf8Lossy(afx::ProgramName()).c_str());
    m_pszAppName = m_appName.GetString();
}

CWinApp::~CWinApp() {
    // A later object may have taken the pointer over, and its registration must survive.
    if (theApplication == this) theApplication = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

HICON CWinApp::LoadIcon(UINT id) const { return afx::LoadIconResource(id); }

BOOL CWinApp::Enable3dControlsStatic() { return TRUE; }

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
END_MESSAGE_MAP()

CWinApp* AfxGetApp() { return theApplication; }

CWnd* AfxGetMainWnd() {
    CWinApp* app = AfxGetApp();
    return app != nullptr ? app->m_pMainWnd : nullptr;
}

void AfxEnableControlContainer() {}
