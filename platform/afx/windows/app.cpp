// The application object, its name and resources, and message boxes.
#include <process.h>

#include "platform/afx/afx.h"

namespace {

CWinApp* theApplication = nullptr;

// The program file's name without its folder and extension.
CString ProgramName() {
    char path[MAX_PATH * 2] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    if (length == 0 || length >= sizeof path) return CString("Tollvue");
    std::string name(path, length);
    // '\\' may be the second byte of a code page 932 character.
    std::size_t start = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (IsDBCSLeadByteEx(932, static_cast<BYTE>(name[i]))) {
            ++i;
        } else if (name[i] == '\\' || name[i] == '/') {
            start = i + 1;
        }
    }
    name.erase(0, start);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return CString(name.c_str());
}

}  // namespace

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCSTR appName) {
    theApplication = this;
    m_appName = appName != nullptr ? CString(appName) : ProgramName();
    m_pszAppName = m_appName.GetString();
}

CWinApp::~CWinApp() {
    if (theApplication == this) theApplication = nullptr;
}

BOOL CWinApp::InitInstance() { return FALSE; }

HICON CWinApp::LoadIcon(UINT id) const { return ::LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id)); }

BOOL CWinApp::Enable3dControlsStatic() { return TRUE; }

void CWinApp::OnHelp() {}

CWinApp* AfxGetApp() { return theApplication; }

CWnd* AfxGetMainWnd() { return theApplication != nullptr ? theApplication->m_pMainWnd : nullptr; }

void AfxEnableControlContainer() {}

BOOL CString::LoadString(UINT id) {
    char text[4096];
    const int length = ::LoadStringA(GetModuleHandleA(nullptr), id, text, sizeof text);
    *this = length > 0 ? CString(text, length) : CString();
    return length > 0;
}

int AfxMessageBox(LPCSTR text, UINT type, UINT) {
    const UINT buttons = type & MB_TYPEMASK;
    if ((type & MB_ICONMASK) == 0 &&
        (buttons == MB_OK || buttons == MB_OKCANCEL || buttons == MB_YESNO || buttons == MB_YESNOCANCEL)) {
        type |= MB_ICONEXCLAMATION;
    }
    CWnd* main = AfxGetMainWnd();
    HWND owner = main != nullptr && IsWindow(main->m_hWnd) ? main->m_hWnd : nullptr;
    CWinApp* app = AfxGetApp();
    return MessageBoxA(owner, text, app != nullptr ? app->m_pszAppName : nullptr, type);
}

// ---- Threads ---------------------------------------------------------------

CWinThread::~CWinThread() {
    if (m_hThread != nullptr) CloseHandle(m_hThread);
}

DWORD CWinThread::ResumeThread() { return ::ResumeThread(m_hThread); }

unsigned __stdcall CWinThread::Start(void* parameter) {
    auto* thread = static_cast<CWinThread*>(parameter);
    const UINT code = thread->m_pfnThreadProc(thread->m_pThreadParams);
    if (thread->m_bAutoDelete) delete thread;
    return code;
}

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID parameter, int priority, UINT stackSize, DWORD createFlags,
                           LPSECURITY_ATTRIBUTES attributes) {
    auto* thread = new CWinThread;
    thread->m_pfnThreadProc = proc;
    thread->m_pThreadParams = parameter;
    unsigned id = 0;
    // Started suspended, so that the object is whole before the thread runs.
    const uintptr_t handle =
        _beginthreadex(attributes, stackSize, &CWinThread::Start, thread, CREATE_SUSPENDED, &id);
    if (handle == 0) {
        delete thread;
        return nullptr;
    }
    thread->m_hThread = reinterpret_cast<HANDLE>(handle);
    thread->m_nThreadID = id;
    SetThreadPriority(thread->m_hThread, priority);
    if ((createFlags & CREATE_SUSPENDED) == 0) ::ResumeThread(thread->m_hThread);
    return thread;
}
