#include <QMenu>
#include <QTimer>

#include "platform/codepage/cp932.h"
#include "platform/afx/dialog_widget.h"
#include "platform/afx/qt_text.h"

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idNewItem, LPCSTR newItem) {
    const bool separator = (flags & MF_SEPARATOR) != 0;
    // A separator is stored with id 0 and no text, whatever the caller passed.
    m_items.push_back(Item{flags, separator ? 0 : idNewItem, separator || newItem == nullptr ? "" : newItem});
    return TRUE;
}

namespace afx {

CMenu* SystemMenu(AfxWindow* dialog) {
    if (dialog->systemMenu == nullptr) {
        // A fixed-size dialog's own items; a window manager's menu cannot
        // take the program's, so the window offers this one itself.
        dialog->systemMenu = std::make_unique<CMenu>();
        dialog->systemMenu->AppendMenu(MF_STRING, SC_MOVE, cp932::FromUtf8Lossy("移動(&M)").c_str());
        dialog->systemMenu->AppendMenu(MF_STRING, SC_CLOSE, cp932::FromUtf8Lossy("閉じる(&C)\tAlt+F4").c_str());
    }
    return dialog->systemMenu.get();
}

void ShowSystemMenu(AfxWindow* dialog, const QPoint& globalPosition) {
    if (dialog->widget == nullptr || (dialog->style & WS_SYSMENU) == 0 || dialog->ended) return;
    auto* popup = new QMenu(dialog->widget);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setProperty(kSystemMenuProperty, true);
    for (const CMenu::Item& item : SystemMenu(dialog)->GetItems()) {
        if ((item.flags & MF_SEPARATOR) != 0) {
            popup->addSeparator();
            continue;
        }
        QAction* action = popup->addAction(FromCp932(item.text));
        action->setProperty(kCommandProperty, static_cast<qulonglong>(item.id));
    }
    QWidget* widget = dialog->widget;
    QObject::connect(popup, &QMenu::triggered, widget, [dialog, widget](QAction* action) {
        const auto command = static_cast<WPARAM>(action->property(kCommandProperty).toULongLong());
        // After the menu has closed, as a chosen menu item is delivered.
        QTimer::singleShot(0, widget, [dialog, command] {
            if (!dialog->ended) AfxWindow::Send(dialog->wnd, WM_SYSCOMMAND, command, 0);
        });
    });
    popup->popup(globalPosition);
}

}  // namespace afx

CMenu* CWnd::GetSystemMenu(BOOL revert) {
    if (m_hWnd == nullptr || m_hWnd->kind != AfxKind::Dialog || (m_hWnd->style & WS_SYSMENU) == 0) return nullptr;
    // Reverting frees the list, so pointers returned earlier become invalid; the next request
    // builds the default items again.
    if (revert) {
        m_hWnd->systemMenu.reset();
        return nullptr;
    }
    return afx::SystemMenu(m_hWnd);
}
