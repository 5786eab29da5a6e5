#include "app/tollvue_dialog.h"

// Operations in progress are not aborted: the monitor has already ended.
void CTollvueDialog::ClosePort(HANDLE port) {
    if (port == nullptr) return;
    PurgeComm(port, PURGE_RXCLEAR);
    PurgeComm(port, PURGE_TXCLEAR);
    CloseHandle(port);
}
