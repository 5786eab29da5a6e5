// The application object, its name and resources, and message boxes.
#include <process.h>

#include <string>

#include "platform/afx/afx.h"
#include "platform/codepage/cp932.h"

#include <shellapi.h>  // after <windows.h>, which afx.h brings

namespace {

CWinApp* theApplication = nullptr;

// The program file's path, and where its name starts in it; empty when
// the system cannot say.
std::string ProgramPath(std::size_t& nameStart) {
    char path[MAX_PATH * 2] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    nameStart = 0;
    if (length == 0 || length >= sizeof path) return {};
    const std::string program(path, length);
    // '\\' may be the second byte of a code page 932 character.
    for (std::size_t i = 0; i < program.size(); ++i) {
        if (IsDBCSLeadByteEx(932, static_cast<BYTE>(program[i]))) {
            ++i;
        } else if (program[i] == '\\' || program[i] == '/') {
            nameStart = i + 1;
        }
    }
    return program;
}

// The program file's name without its folder and extension.
CString ProgramName() {
    std::size_t start = 0;
    std::string name = ProgramPath(start);
    if (name.empty()) return CString("Tollvue");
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

// The program's help file (help\ in the program's folder), in the system's
// viewer for it.
void CWinApp::OnHelp() {
    std::size_t nameStart = 0;
    const std::string help = ProgramPath(nameStart).substr(0, nameStart) + "help\\tollvue-help.html";
    CWnd* owner = AfxGetMainWnd();
    const bool there = GetFileAttributesA(help.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (!there || reinterpret_cast<INT_PTR>(ShellExecuteA(owner != nullptr ? owner->m_hWnd : nullptr, "open",
                                                          help.c_str(), nullptr, nullptr, SW_SHOWNORMAL)) <= 32) {
        AfxMessageBox(cp932::FromUtf8Lossy("ヘルプ ファイルを開けません。\n").append(help).c_str(), MB_OK | MB_ICONEXCLAMATION);
    }
}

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
