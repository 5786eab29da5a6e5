// The program's entry point: the common controls, then the application
// object's InitInstance, which runs the program.
#include "platform/afx/afx.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    if (CWinApp* app = AfxGetApp()) app->InitInstance();
    return 0;
}
