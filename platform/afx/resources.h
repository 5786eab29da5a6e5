// Finding the program's compiled-in resources by id.
#pragma once

#include "platform/afx/afx.h"

namespace afx {

const AFX_DLGTEMPLATE* FindDialogTemplate(UINT id);
const AFX_ICON_RESOURCE* FindIconResource(UINT id);
LPCSTR FindStringResource(UINT id);

}  // namespace afx
