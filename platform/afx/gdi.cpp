/*
 * Implements system colours, brushes and the device context on top of the toolkit's palette and
 * painter. Colours come from the application palette when a QApplication exists and from fixed
 * values otherwise. Brush handles are either shared static objects marked as stock or heap objects
 * made by CreateSolidBrush, and DeleteObject tells them apart by that mark.
 */
#include "platform/afx/gdi.h"

#include <QApplication>
#include <QPalette>

namespace {

// Colours of a default Windows desktop, for a process with no toolkit.
COLORREF FallbackColor(int index) {
    switch (index) {
        case COLOR_WINDOW: return RGB(255, 255, 255);
        case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
        case COLOR_BTNFACE: return RGB(240, 240, 240);
        default: return RGB(0, 0, 0);
    }
}

}  // namespace

COLORREF GetSysColor(int index) {
    // A plain QCoreApplication fails this cast as well, since only a QApplication has the palette
    // read below.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return FallbackColor(index);
    const QPalette palette = QApplication::palette();
    switch (index) {
        case COLOR_WINDOW: return afx::ToColorRef(palette.color(QPalette::Base));
        case COLOR_WINDOWTEXT: return afx::ToColorRef(palette.color(QPalette::WindowText));
        case COLOR_BTNFACE: return afx::ToColorRef(palette.color(QPalette::Button));
        default: return FallbackColor(index);
    }
}

// Each colour has one static brush shared by all callers, so refreshing it also changes the colour
// seen through handles given out earlier.
HBRUSH GetSysColorBrush(int index) {
    static AfxBrush window{0, true};
    static AfxBrush windowText{0, true};
    static AfxBrush buttonFace{0, true};
    AfxBrush* brush = nullptr;
    switch (index) {
        case COLOR_WINDOW: brush = &window; break;
        case COLOR_WINDOWTEXT: brush = &windowText; break;
        case COLOR_BTNFACE: brush = &buttonFace; break;
        default: return nullptr;
    }
    // The palette may change while the program runs.
    brush->color = GetSysColor(index);
    return brush;
}

HBRUSH CreateSolidBrush(COLORREF color) { return new AfxBrush{color, false}; }

BOOL DeleteObject(HBRUSH brush) {
    if (brush == nullptr) return FALSE;
    // A stock brush has static storage and must not reach delete; the call still reports success,
    // so callers need not know which kind they hold.
    if (!brush->stock) delete brush;
    return TRUE;
}

int GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXICON:
        case SM_CYICON: return 32;
        default: return 0;
    }
}

// ---- CDC -------------------------------------------------------------------

CDC::CDC() : m_hDC(new AfxDeviceContext) {}

CDC::~CDC() { delete m_hDC; }

int CDC::SetBkMode(int mode) {
    // An unknown mode leaves the context as it was; 0 stands for failure here, not for a previous
    // mode.
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    const int previous = m_hDC->bkMode;
    m_hDC->bkMode = mode;
    return previous;
}

COLORREF CDC::SetTextColor(COLORREF color) {
    const COLORREF previous = m_hDC->textColor;
    m_hDC->textColor = color;
    return previous;
}

BOOL CDC::DrawIcon(int x, int y, HICON icon) {
    // The painter is null by default, so drawing works only while one is set in the context.
    if (icon == nullptr || m_hDC->painter == nullptr) return FALSE;
    m_hDC->painter->drawImage(QPoint(x, y), icon->image);
    return TRUE;
}

// ---- Brushes ---------------------------------------------------------------

CGdiObject::~CGdiObject() = default;

// The brush object deletes whatever handle it holds, attached ones included. A stock handle
// survives this, and a null one is ignored.
CBrush::~CBrush() { ::DeleteObject(m_hObject); }

BOOL CBrush::CreateSolidBrush(COLORREF color) {
    // Refusing a second handle keeps the first from being overwritten and leaked.
    if (m_hObject != nullptr) return FALSE;
    m_hObject = ::CreateSolidBrush(color);
    return TRUE;
}

BOOL CBrush::Attach(HBRUSH brush) {
    if (m_hObject != nullptr || brush == nullptr) return FALSE;
    m_hObject = brush;
    return TRUE;
}
