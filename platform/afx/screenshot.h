// For the run script: AFX_SCREENSHOT=<file.png> saves a picture of the
// program's windows AFX_SCREENSHOT_AFTER_MS (default 1500) ms after the
// first window (a dialog or a box) has opened, and prints the file's path
// on stderr.
#pragma once

#include <QRect>
#include <QString>

namespace afx {

void ArmScreenshot();
void NotifyDialogShown();

// The screen area of the program's visible windows.
QRect ApplicationWindowsArea();
bool SaveScreenArea(const QRect& area, const QString& path);

}  // namespace afx
