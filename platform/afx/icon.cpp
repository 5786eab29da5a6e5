/*
 * Builds icon images from resources written as rows of hexadecimal digits, each digit an index
 * into the icon's palette. LoadIconResource looks in a process-wide map first and decodes only on
 * a miss, so a repeated load returns the same handle.
 */
#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include "platform/afx/gdi.h"
#include "platform/afx/resources.h"

namespace afx {

namespace {

int HexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

}  // namespace

QImage DecodeIcon(const AFX_ICON_RESOURCE& icon) {
    if (icon.width <= 0 || icon.height <= 0) return QImage();
    QImage image(icon.width, icon.height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // The rows present may be fewer than the declared height, and a row may be null or shorter
    // than the width; pixels not covered stay transparent.
    const int rows = std::min(icon.height, static_cast<int>(icon.rows.size()));
    for (int y = 0; y < rows; ++y) {
        const LPCSTR row = icon.rows[static_cast<std::size_t>(y)];
        for (int x = 0; row != nullptr && x < icon.width && row[x] != '\0'; ++x) {
            const int index = HexDigit(row[x]);
            if (index < 0) continue;
            const COLORREF color = icon.palette[static_cast<std::size_t>(index)];
            // qRgb sets full opacity, so a digit is drawn solid: 'b' takes palette entry 11.
            image.setPixel(x, y, qRgb(GetRValue(color), GetGValue(color), GetBValue(color)));
        }
    }
    return image;
}

HICON LoadIconResource(UINT id) {
    static std::mutex mutex;
    static std::map<UINT, std::unique_ptr<AfxIcon>> loaded;
    // Held through lookup, decoding and insertion, so two threads asking for the same id cannot
    // each make an icon.
    const std::lock_guard lock(mutex);
    auto found = loaded.find(id);
    if (found != loaded.end()) return found->second.get();
    const AFX_ICON_RESOURCE* resource = FindIconResource(id);
    // A missing resource is not remembered, and a later call looks it up again.
    if (resource == nullptr) return nullptr;
    auto icon = std::make_unique<AfxIcon>();
    icon->image = DecodeIcon(*resource);
    return loaded.emplace(id, std::move(icon)).first->second.get();
}

}  // namespace afx
