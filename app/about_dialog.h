#pragma once

#include "app/resource.h"
#include "platform/afx/afx.h"

// The version box of the system menu's about item. OK and Esc close it.
class CAboutDialog : public CDialog {
public:
    explicit CAboutDialog(CWnd* pParent = nullptr) : CDialog(IDD, pParent) {}

    enum { IDD = IDD_ABOUTBOX };
};
