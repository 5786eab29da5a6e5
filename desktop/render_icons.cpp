// Renders the program's own icon resource as the theme icons the desktop
// shows: tollvue-<size>.png in the given folder, one for each size given.
// The 32-pixel picture is enlarged pixel for pixel, and where a size is not
// a multiple of 32 it is enlarged to twice that size first and then halved
// smoothly, so that no pixel row comes out wider than another.
#include <QImage>
#include <QString>
#include <cstdio>
#include <cstdlib>

#include "app/resource.h"
#include "platform/afx/gdi.h"
#include "platform/afx/resources.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: tollvue-render-icons FOLDER SIZE...\n");
        return 2;
    }
    const AFX_ICON_RESOURCE* resource = afx::FindIconResource(IDR_MAINFRAME);
    const QImage icon = resource != nullptr ? afx::DecodeIcon(*resource) : QImage();
    if (icon.isNull() || icon.width() != icon.height()) {
        std::fprintf(stderr, "tollvue-render-icons: no square icon resource %d\n", IDR_MAINFRAME);
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size <= 0 || size > 1024) {
            std::fprintf(stderr, "tollvue-render-icons: bad size %s\n", argv[i]);
            return 2;
        }
        const int enlarged = size % icon.width() == 0 ? size : 2 * size;
        QImage picture = icon.scaled(enlarged, enlarged, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        if (enlarged != size) picture = picture.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QString path = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/tollvue-%1.png").arg(size);
        if (!picture.save(path, "PNG")) {
            std::fprintf(stderr, "tollvue-render-icons: cannot write %s\n", path.toLocal8Bit().constData());
            return 1;
        }
    }
    return 0;
}
