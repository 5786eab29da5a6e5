// A part of platform/afx/afx.h, the same on both systems: the device
// context. Each system's afx.h includes it after its HDC and HICON.
// Include afx.h, not this.
#pragma once

class CDC {
public:
    CDC();
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC GetSafeHdc() const { return m_hDC; }
    int SetBkMode(int mode);
    COLORREF SetTextColor(COLORREF color);
    BOOL DrawIcon(int x, int y, HICON icon);

    HDC m_hDC = nullptr;
};
