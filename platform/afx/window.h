// The window behind an HWND: a dialog or one of its controls, the toolkit
// widget that shows it, and the message delivery to the program's objects.
#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "platform/afx/afx.h"

class QEventLoop;
class AfxListModel;

enum class AfxKind { Dialog, PushButton, GroupBox, StaticText, StaticIcon, ListView };

// What a control-colour handler answered, ready for painting.
struct AfxColors {
    QColor background;
    QColor text;
    bool opaqueText = true;  // the text stands on a box of textBackground
    QColor textBackground;
};

struct AfxWindow {
    AfxKind kind = AfxKind::Dialog;
    int id = 0;
    DWORD style = 0;
    QPointer<QWidget> widget;
    CWnd* wnd = nullptr;           // the object the program knows this window by
    std::unique_ptr<CWnd> ownWnd;  // a control's object until the program binds its own
    AfxWindow* dialog = nullptr;   // a control's dialog
    std::string text;              // code page 932, exactly as set

    // A dialog's own.
    CWnd* owner = nullptr;
    std::vector<std::unique_ptr<AfxWindow>> controls;
    std::unique_ptr<CMenu> systemMenu;
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    int defaultId = IDOK;
    QEventLoop* loop = nullptr;
    int result = 0;
    bool ended = false;
    bool destroying = false;
    bool painting = false;  // inside its paint event
    bool painted = false;   // the paint event has painted the background

    // A control's own.
    HICON icon = nullptr;          // static icon
    AfxListModel* list = nullptr;  // list view
    DWORD listExStyle = 0;

    AfxWindow* FindControl(int controlId) const;
    AfxWindow* FindControl(const QWidget* control) const;

    // Delivers a message on the window thread: the object's message maps
    // first, most derived class first, then the default processing.
    static LRESULT Send(CWnd* target, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT DefaultProcessing(CWnd* target, UINT message, WPARAM wParam, LPARAM lParam);
    // A button click as the dialog receives it.
    static void SendClick(AfxWindow* control);
    // Asks the dialog's message map for the colours of a control, or of the
    // dialog itself.
    static AfxColors AskColors(AfxWindow* window, UINT kind);
};

namespace afx {

inline AfxWindow* WindowOf(const CWnd* wnd) { return wnd != nullptr ? wnd->m_hWnd : nullptr; }
inline QWidget* WidgetOf(const CWnd* wnd) {
    AfxWindow* window = WindowOf(wnd);
    return window != nullptr ? window->widget.data() : nullptr;
}

constexpr WPARAM MakeWParam(int low, UINT high) {
    return (static_cast<WPARAM>(static_cast<WORD>(low))) | (static_cast<WPARAM>(static_cast<WORD>(high)) << 16);
}

// The top-level widget of the main window while it is shown, else null.
QWidget* VisibleMainWidget();

// After a modal window closes, its owner is the active window again, as on
// the original system; also once the platform has delivered the closed
// window's deactivation.
void ReactivateOwner(QWidget* owner);

// The innermost dialog running DoModal, or null.
CDialog* InnermostDialog();

// Set from the start of the main window's destroy message until its window
// is gone.
bool MainWindowClosing();
void SetMainWindowClosing(bool closing);

}  // namespace afx
