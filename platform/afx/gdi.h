// The drawing objects behind the handles of the class library.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>

#include "platform/afx/afx.h"

struct AfxBrush {
    COLORREF color;
    bool stock;  // a system colour's brush: never deleted
};

// What a control-colour handler leaves in the device context, and the
// painter while a window paints.
struct AfxDeviceContext {
    int bkMode = OPAQUE;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    QPainter* painter = nullptr;
};

struct AfxIcon {
    QImage image;
};

namespace afx {

inline QColor ToQColor(COLORREF color) { return QColor(GetRValue(color), GetGValue(color), GetBValue(color)); }
inline COLORREF ToColorRef(const QColor& color) {
    return RGB(static_cast<BYTE>(color.red()), static_cast<BYTE>(color.green()), static_cast<BYTE>(color.blue()));
}

// The image of an icon resource; '.' and anything that is not a
// hexadecimal digit are transparent.
QImage DecodeIcon(const AFX_ICON_RESOURCE& icon);

// Icons are made once per resource and live as long as the process.
HICON LoadIconResource(UINT id);

}  // namespace afx
