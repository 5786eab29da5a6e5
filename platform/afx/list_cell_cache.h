// Draws each list cell from a picture of it made the first time it was
// drawn. A row added to the list repaints every visible row, and laying out
// the cells' text again each time cost more than everything else the window
// does for a record; the picture is the very pixels the style draws.
#pragma once

#include <QCache>
#include <QString>
#include <QStyledItemDelegate>

class AfxCellPictureDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // After a change of font, palette or style: the pictures no longer match.
    void Forget() { m_pictures.clear(); }

    struct Key {
        QString text;
        int width = 0;
        int height = 0;
        int state = 0;
        int alignment = 0;
        qreal pixelRatio = 1;
        QRgb base = 0;
        bool operator==(const Key&) const = default;
    };

private:
    mutable QCache<Key, QPixmap> m_pictures{kCacheKilobytes};

    // Enough for every visible cell of a full-screen list several times over.
    static constexpr int kCacheKilobytes = 16 * 1024;
};

size_t qHash(const AfxCellPictureDelegate::Key& key, size_t seed = 0);
