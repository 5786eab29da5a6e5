/*
 * Paints list cells through a cache of pixmaps. Each cell is first checked for being plain; others
 * go straight to the base class. A plain cell is looked up by its text, geometry, state,
 * alignment, pixel ratio and background, drawn into a new pixmap on a miss, and then copied to the
 * view.
 */
#include "platform/afx/list_cell_cache.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <memory>

size_t qHash(const AfxCellPictureDelegate::Key& key, size_t seed) {
    return qHashMulti(seed, key.text, key.width, key.height, key.state, key.alignment, key.pixelRatio, key.base);
}

void AfxCellPictureDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    // Only a cell drawn straight onto the view's plain background can be
    // kept: there the picture starts from the same pixels. A selected,
    // focused or alternate row, an icon or a check box is drawn as it comes.
    const QBrush& base = cell.palette.brush(QPalette::Base);
    const bool plain = (cell.state & (QStyle::State_Selected | QStyle::State_HasFocus)) == 0 &&
                       (cell.features & ~(QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::WrapText)) == 0 &&
                       cell.backgroundBrush.style() == Qt::NoBrush && base.style() == Qt::SolidPattern &&
                       base.color().alpha() == 255 && !cell.rect.isEmpty();
    if (!plain) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }

    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatio() : 1;
    Key key{cell.text,        cell.rect.width(), cell.rect.height(), static_cast<int>(cell.state),
            static_cast<int>(cell.displayAlignment), ratio, base.color().rgba()};
    const QPixmap* picture = m_pictures.object(key);
    if (picture == nullptr) {
        // The pixmap is sized in device pixels: at ratio 2 a cell of 100 by 20 needs 200 by 40.
        auto made = std::make_unique<QPixmap>(cell.rect.size() * ratio);
        made->setDevicePixelRatio(ratio);
        made->fill(base.color());
        {
            QPainter onPicture(made.get());
            onPicture.setRenderHints(painter->renderHints());
            QStyleOptionViewItem atOrigin = option;
            // The cell's place in the view is not part of the key, so the picture is drawn at the
            // origin and can serve any row.
            atOrigin.rect.moveTo(0, 0);
            QStyledItemDelegate::paint(&onPicture, atOrigin, index);
        }
        // The cost is the pixmap's memory, at least 1 so that small pictures count too: 200 by 20
        // at 32 bits is 16000 bytes, counted as 15.
        const qsizetype kilobytes = std::max<qsizetype>(1, qsizetype{made->width()} * made->height() * made->depth() / 8 / 1024);
        picture = made.get();
        // The cache owns the pixmap from here on and deletes it at once when its cost exceeds the
        // whole limit. The picture pointer is then dead, so the cell is drawn directly.
        if (!m_pictures.insert(key, made.release(), kilobytes)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
    }
    painter->drawPixmap(cell.rect.topLeft(), *picture);
}
