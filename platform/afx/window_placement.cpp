/*
 * Places a window by its frame: the frame's size is the window's size grown by the margins, and
 * that rectangle is centred and then pushed back inside the available screen area.
 */
#include "platform/afx/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace afx {

namespace {

QMargins FrameMargins(const QWidget* widget) {
    const QWindow* window = widget != nullptr ? widget->windowHandle() : nullptr;
    // Null margins stand for "not known", which makes CentreWindow try the owner's.
    return window != nullptr ? window->frameMargins() : QMargins();
}

}  // namespace

void CentreWindow(QWidget* window, QWidget* owner) {
    QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    if (window == nullptr || screen == nullptr) return;
    const QRect area = screen->availableGeometry();
    const QRect over = owner != nullptr ? owner->frameGeometry() : area;
    QMargins margins = FrameMargins(window);
    if (margins.isNull()) margins = FrameMargins(owner);
    QRect placed(QPoint(0, 0), window->size().grownBy(margins));
    placed.moveCenter(over.center());
    if (placed.right() > area.right()) placed.moveRight(area.right());
    if (placed.bottom() > area.bottom()) placed.moveBottom(area.bottom());
    // Left and top are corrected last, so a window larger than the area keeps its top left corner
    // visible.
    if (placed.left() < area.left()) placed.moveLeft(area.left());
    if (placed.top() < area.top()) placed.moveTop(area.top());
    // move() places a window's frame.
    window->move(placed.topLeft());
}

}  // namespace afx
