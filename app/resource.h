// Resource and control ids.
#pragma once

// Numbers the resources and controls; both IDM_ values keep their low four bits clear for
// OnSysCommand's mask.
#define IDM_ABOUTBOX 0x0010
#define IDM_LEDGER 0x0020
#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDS_LEDGER 103
#define IDD_TOLLVUE_DIALOG 102
#define IDR_MAINFRAME 128

#define IDC_STATUS 1000
#define IDC_CONVERT 1001
#define IDC_SAVE 1002
#define IDC_HISTORY_LIST 1003
#define IDC_CLEAR 1004
