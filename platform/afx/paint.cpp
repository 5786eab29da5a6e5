#include <QPainter>

#include "platform/afx/gdi.h"
#include "platform/afx/window.h"

CPaintDC::CPaintDC(CWnd* window) {
    AfxWindow* target = afx::WindowOf(window);
    // Only inside the window's paint event is there anything to paint on.
    if (target == nullptr || target->widget == nullptr || !target->painting || target->painted) return;
    const AfxColors colors = AfxWindow::AskColors(target, CTLCOLOR_DLG);
    m_hDC->painter = new QPainter(target->widget);
    // Beginning to paint erases the background, as the window system does.
    m_hDC->painter->fillRect(target->widget->rect(), colors.background);
    target->painted = true;
}

CPaintDC::~CPaintDC() {
    delete m_hDC->painter;
    m_hDC->painter = nullptr;
}
