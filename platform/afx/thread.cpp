/*
 * Runs a thread procedure on a Win32 thread that a CWinThread object stands for. AfxBeginThread
 * creates the thread, and Start calls the procedure there and deletes the object afterwards if
 * m_bAutoDelete is set, which also closes the handle.
 */
#include "platform/afx/afx.h"

CWinThread::CWinThread() = default;

CWinThread::~CWinThread() {
    if (m_hThread != nullptr) CloseHandle(m_hThread);
}

DWORD CWinThread::ResumeThread() { return ::ResumeThread(m_hThread); }

DWORD CWinThread::Start(LPVOID parameter) {
    auto* thread = static_cast<CWinThread*>(parameter);
    const UINT exitCode = thread->m_pfnThreadProc(thread->m_pThreadParams);
    if (thread->m_bAutoDelete) delete thread;
    return exitCode;
}

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID parameter, int priority, UINT stackSize, DWORD createFlags,
                           LPSECURITY_ATTRIBUTES attributes) {
    if (proc == nullptr) return nullptr;
    auto* thread = new CWinThread;
    thread->m_pfnThreadProc = proc;
    thread->m_pThreadParams = parameter;
    // Always created suspended, so that the object is complete before the
    // thread can delete it.
    thread->m_hThread =
        CreateThread(attributes, stackSize, &CWinThread::Start, thread, CREATE_SUSPENDED, &thread->m_nThreadID);
    if (thread->m_hThread == nullptr) {
        delete thread;
        return nullptr;
    }
    SetThreadPriority(thread->m_hThread, priority);
    // Once resumed, the thread may delete the object at any moment, so a caller that must set it
    // up further passes CREATE_SUSPENDED and resumes it itself.
    if ((createFlags & CREATE_SUSPENDED) == 0) thread->ResumeThread();
    return thread;
}
