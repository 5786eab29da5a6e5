#pragma once

#include "platform/afx/afx.h"

// The application: it runs the main window as one modal dialog and ends
// when that closes.
class CTollvueApp : public CWinApp {
public:
    CTollvueApp() = default;
    BOOL InitInstance() override;

    DECLARE_MESSAGE_MAP()
};
