// A part of platform/afx/afx.h, the same on both systems; each system's afx.h
// includes it after its COLORREF and HBRUSH. Include afx.h, not this.
#pragma once

// ---- Brushes ---------------------------------------------------------------

class CGdiObject {
public:
    virtual ~CGdiObject();
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    ~CBrush() override;  // deletes the brush it holds
    CBrush(const CBrush&) = delete;
    CBrush& operator=(const CBrush&) = delete;

    BOOL CreateSolidBrush(COLORREF color);
    BOOL Attach(HBRUSH brush);
    operator HBRUSH() const { return m_hObject; }  // NOLINT(google-explicit-constructor)

private:
    HBRUSH m_hObject = nullptr;
};
