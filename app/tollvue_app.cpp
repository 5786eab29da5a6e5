#include "app/tollvue_app.h"

#include "app/tollvue_dialog.h"

BEGIN_MESSAGE_MAP(CTollvueApp, CWinApp)
    ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

BOOL CTollvueApp::InitInstance() {
    AfxEnableControlContainer();
    Enable3dControlsStatic();

    CTollvueDialog dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;

    // The program ends here rather than in a message loop of its own.
    return FALSE;
}
