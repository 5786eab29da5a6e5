// Bringing up the library on the toolkit: the thread that calls
// StartToolkit() becomes the window thread.
#pragma once

#include "platform/afx/afx.h"

namespace afx {

// After the QApplication exists: the font of the program's first dialog as
// the application font, optionally the toolkit's own Japanese texts,
// painting kept off one processor, and cross-thread calls.
void StartToolkit(const AFX_RESOURCES& resources, bool loadTranslations);
void StopToolkit();

// SIGINT, SIGTERM, SIGHUP and SIGQUIT end the program as its close box would.
void InstallQuitSignals();

}  // namespace afx
