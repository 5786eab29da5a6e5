// Where the window system puts a dialog or a message box as it opens.
#pragma once

class QWidget;

namespace afx {

// Moves a window so that its frame is centred over its owner's frame, or
// on the screen when it has no owner, and kept on the screen. A window
// whose frame is not known yet (not mapped) is taken to have its owner's.
void CentreWindow(QWidget* window, QWidget* owner);

}  // namespace afx
