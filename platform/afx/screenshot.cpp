/*
 * Takes a single picture of the program's visible windows when the environment asks for one.
 * ArmScreenshot sets a flag, the next NotifyDialogShown clears it and starts a one-shot timer, and
 * the timer's callback measures the windows and saves that area.
 */
#include "platform/afx/screenshot.h"

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace afx {

namespace {

bool armed = false;

}  // namespace

void ArmScreenshot() {
    const char* path = std::getenv("AFX_SCREENSHOT");
    armed = path != nullptr && *path != '\0';
}

void NotifyDialogShown() {
    if (!armed) return;
    // Cleared before the timer starts, so that later dialogs do not schedule another picture.
    armed = false;
    int delay = 1500;
    // atoi gives 0 for text that is no number, so such a value means no delay, not 1500.
    if (const char* after = std::getenv("AFX_SCREENSHOT_AFTER_MS")) delay = std::atoi(after);
    const QString path = QString::fromLocal8Bit(std::getenv("AFX_SCREENSHOT"));
    QTimer::singleShot(std::max(delay, 0), QCoreApplication::instance(), [path] {
        if (SaveScreenArea(ApplicationWindowsArea(), path)) {
            std::fprintf(stderr, "%s\n", path.toLocal8Bit().constData());
        } else {
            std::fprintf(stderr, "screenshot failed: %s\n", path.toLocal8Bit().constData());
        }
    });
}

QRect ApplicationWindowsArea() {
    QRect area;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible()) area = area.united(widget->frameGeometry());
    }
    return area;
}

bool SaveScreenArea(const QRect& area, const QString& path) {
    QScreen* screen = QGuiApplication::primaryScreen();
    // With no visible window the united area is empty and ends here.
    if (screen == nullptr || area.isEmpty()) return false;
    const QPixmap picture = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    return !picture.isNull() && picture.save(path, "PNG");
}

}  // namespace afx
