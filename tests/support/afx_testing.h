// Driving the class library's real widgets from tests, on the display the
// test runs on. Call everything on the test's main thread, which is
// the window thread.
#pragma once

#include <functional>
#include <vector>

#include "platform/afx/afx.h"

namespace afxtest {

// Creates the application (on the platform QT_QPA_PLATFORM names, the
// offscreen one when it names none) and starts the library, once.
void StartApplication();

// Runs the event loop for a while, or until done() holds (then true).
void Pump(int milliseconds);
bool PumpUntil(const std::function<bool()>& done, int timeoutMilliseconds = 5000);

// Runs a function from the window thread's event loop: to script what
// happens inside a modal loop (DoModal, a message box, the file dialog).
void RunLater(std::function<void()> function, int delayMilliseconds = 0);

struct MessageBoxInfo {
    CString text;              // code page 932
    CString caption;           // code page 932
    UINT icon = 0;             // MB_ICONHAND, MB_ICONQUESTION, MB_ICONEXCLAMATION, MB_ICONASTERISK or 0
    std::vector<int> buttons;  // answers, left to right
    int defaultButton = 0;
    RECT rect = {0, 0, 0, 0};  // on the screen
};
// The open message box; false when there is none.
bool FindMessageBox(MessageBoxInfo* info);
bool PressMessageBoxButton(int answer);

bool FileDialogOpen();
// The text of the open file dialog's name field (code page 932).
CString FileDialogName();
// Types the name (code page 932; a path form of the "A" functions types the
// characters it stands for) into the open file dialog and presses its
// Save (or Open) button; false when there is no dialog or the button is
// disabled.
bool AcceptFileDialog(LPCSTR fileName);
bool CancelFileDialog();
// The file dialog's own question (replace an existing file?): whether one
// is open, and answering it.
bool FileDialogQuestionOpen();
bool AnswerFileDialogQuestion(bool yes);

// The innermost dialog running DoModal, or null.
CDialog* FindModalDialog();
bool ClickControl(CWnd* dialog, int id);
// The dialog's controls in template order, with their texts (code page
// 932): also those that share an id, as static controls share -1.
struct ControlInfo {
    int id = 0;
    CString text;
};
std::vector<ControlInfo> DialogControls(CWnd* dialog);
// The id of the dialog's control that has the focus; 0 for none.
int FocusedControlId(CWnd* dialog);

enum class Key { Enter, Escape, Tab, ShiftTab, AltSpace, AltF4, F1 };
// To the focused widget of the active window (or the open popup menu).
bool SendKey(Key key);
// Alt and a letter 'A' to 'Z': the access key of a control's text.
bool SendAccessKey(char letter);
bool TriggerCloseBox(CWnd* dialog);
// A right click at a point of the dialog (client coordinates).
bool RightClick(CWnd* dialog, POINT point);

// The open system menu: its commands in order (0 for a separator), and
// choosing one.
std::vector<UINT> SystemMenuCommands();
bool ChooseSystemMenuItem(UINT command);

// The colour painted at a point of a control (id 0: the dialog itself),
// in the control's client coordinates.
COLORREF ColorAt(CWnd* dialog, int id, POINT point);
// Whether any pixel of the control's area has this colour.
bool ControlShowsColor(CWnd* dialog, int id, COLORREF color);
// Whether a change to the control reaches the screen now (false while
// its painting is held back).
bool ControlRepaints(CWnd* dialog, int id);

// The part of the screen that windows are placed in.
RECT WorkArea();

// The dialog's base units (horizontal, vertical) in pixels.
SIZE DialogBaseUnits(CWnd* dialog);

bool SaveWindowPng(CWnd* window, const char* path);
// The screen area that holds the application's visible windows.
bool SaveScreenPng(const char* path);

// What a window or control holds, for tests: the program only sets these.
// Texts are code page 932, exactly as set. From another thread the read
// runs on the window thread while the caller waits, as the library's calls.
CString WindowText(const CWnd* window);
// The text of the dialog's control with this id; empty when there is none.
CString ControlText(const CWnd* dialog, int id);
int ControlId(const CWnd* window);  // 0 for none
CWnd* Parent(const CWnd* window);   // a control's dialog, a dialog's owner
bool IsEnabled(const CWnd* window);
bool IsVisible(const CWnd* window);
RECT WindowRect(const CWnd* window);  // screen coordinates, frame included
HICON Icon(const CWnd* window, bool big);

// A list control's columns, rows and scroll position.
struct ListColumn {
    CString heading;
    int format = 0;
    int width = 0;  // as set, even when 0 or less
};
bool GetListColumn(const CListCtrl& list, int column, ListColumn* info);  // false when there is none
int ListRowCount(const CListCtrl& list);
CString ListText(const CListCtrl& list, int row, int column);  // empty when there is none
// The first whole row shown, and how many whole rows the view shows.
int ListTopRow(const CListCtrl& list);
int ListRowsPerPage(const CListCtrl& list);

// SIGINT, SIGTERM, SIGHUP and SIGQUIT close the windows as in the program.
void InstallQuitSignals();

}  // namespace afxtest
