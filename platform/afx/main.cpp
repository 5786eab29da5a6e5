// The program's entry point: the toolkit, then the application object's
// InitInstance, which runs the program.
#include <QApplication>

#include <cstdio>

#include "platform/afx/afx.h"
#include "platform/afx/command_line.h"
#include "platform/afx/toolkit.h"
#include "platform/codepage/cp932.h"

int main(int argc, char** argv) {
    // Every text of the program is code page 932; without the converter
    // each one would come out empty or wrong.
    if (!cp932::Available()) {
        std::fputs("The C library has no converter for code page 932 (CP932): no text can be shown.\n"
                   "C ライブラリにコードページ 932 (CP932) の変換がないため、文字を表示できません。\n",
                   stderr);
        return 1;
    }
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
