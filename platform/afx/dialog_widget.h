// The top-level widget of a dialog: its background, its keyboard rules and
// its close box, all answered through the dialog's message map.
#pragma once

#include <QWidget>

#include "platform/afx/window.h"

class QKeyEvent;

class AfxDialogWidget : public QWidget {
public:
    AfxDialogWidget(AfxWindow* window, QWidget* parent, Qt::WindowFlags flags);

    AfxWindow* Window() const { return m_window; }

    // The dialog's keys reach it from whichever control has the focus.
    void WatchKeys(QWidget* control);

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool HandleKey(QKeyEvent* event);
    void PressDefaultButton();

    AfxWindow* m_window;
};

namespace afx {

// The Cancel command, as Esc and the close box give it: nothing when the
// dialog's Cancel button is disabled.
void SendCancel(AfxWindow* dialog);

// Dynamic properties that mark the system menu and its items' commands.
inline constexpr char kSystemMenuProperty[] = "afxSystemMenu";
inline constexpr char kCommandProperty[] = "afxCommand";

// The system menu stand-in; items send WM_SYSCOMMAND through the map.
CMenu* SystemMenu(AfxWindow* dialog);
void ShowSystemMenu(AfxWindow* dialog, const QPoint& globalPosition);

}  // namespace afx
