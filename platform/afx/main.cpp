// The program's entry point: the toolkit, then the application object's
// InitInstance, which runs the program.
#include <QApplication>

#include "platform/afx/afx.h"
#include "platform/afx/command_line.h"
#include "platform/afx/toolkit.h"

int main(int argc, char** argv) {
    // Before the toolkit, which would need a display.
    if (const int status = afx::AnswerCommandLine(argc, argv); status >= 0) return status;
    QApplication application(argc, argv);
    // Named here, in the program's own object file, so that the linker
    // takes the program's resources before it reaches this library.
    afx::StartToolkit(AfxProgramResources(), true);
    afx::InstallQuitSignals();
    if (CWinApp* app = AfxGetApp()) app->InitInstance();
    afx::StopToolkit();
    return 0;
}
