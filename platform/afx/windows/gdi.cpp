// Device contexts and brushes over GDI.
#include "platform/afx/afx.h"

CDC::CDC() = default;

CDC::~CDC() = default;

int CDC::SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }

COLORREF CDC::SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }

BOOL CDC::DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }

CPaintDC::CPaintDC(CWnd* window) : m_hWnd(window != nullptr ? window->m_hWnd : nullptr) {
    m_hDC = BeginPaint(m_hWnd, &m_paint);
}

CPaintDC::~CPaintDC() {
    EndPaint(m_hWnd, &m_paint);
    m_hDC = nullptr;
}

CGdiObject::~CGdiObject() = default;

CBrush::~CBrush() {
    if (m_hObject != nullptr) ::DeleteObject(m_hObject);
}

BOOL CBrush::CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }

BOOL CBrush::Attach(HBRUSH brush) {
    if (brush == nullptr || m_hObject != nullptr) return FALSE;
    m_hObject = brush;
    return TRUE;
}
