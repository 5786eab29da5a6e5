// The class library the program is written against, over the real Win32
// window system: dialogs from the program's dialog resources, their
// message maps dispatched from the dialog procedure, the list view, the
// common Save-As dialog, message boxes, brushes, strings and worker
// threads. The Windows build finds this file as platform/afx/afx.h
// (cmake/Windows.cmake). Texts are code page 932 bytes and go to the "A"
// functions: the program runs with the Japanese system locale.
#pragma once

#include <cstdarg>
#include <span>
#include <string>

#include "platform/win32/win32.h"

#include <commctrl.h>
#include <commdlg.h>

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
inline constexpr UINT ID_HELP = 0xE146;  // 57670, F1 without Shift, Ctrl or Alt

// The geometry classes, the string class and the resources' records, as
// on Linux. The C runtime's printf is the one that follows the C standard
// (the C++ library asks for it), so the formats are checked as GNU's.
#define AFX_PRINTF_FORMAT gnu_printf
#include "platform/afx/afx_geometry.h"
#include "platform/afx/afx_string.h"
#include "platform/afx/afx_resources.h"

// ---- GDI -------------------------------------------------------------------

#include "platform/afx/afx_dc.h"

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

#include "platform/afx/afx_brush.h"

#include "platform/afx/afx_msgmap.h"

// ---- Windows ---------------------------------------------------------------

class CMenu {
public:
    BOOL AppendMenu(UINT flags, UINT_PTR idNewItem = 0, LPCSTR newItem = nullptr);
    HMENU m_hMenu = nullptr;
};

#include "platform/afx/afx_wnd.h"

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

#include "platform/afx/afx_app.h"
