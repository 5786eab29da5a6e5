// Dialogs from their templates.
#pragma once

#include <QFont>
#include <memory>

#include "platform/afx/dialog_units.h"
#include "platform/afx/window.h"

namespace afx {

// The template's font, with the installed stand-in for its face.
QFont DialogFont(const AFX_DLGTEMPLATE& dialogTemplate);
BaseUnits MeasureBaseUnits(const QFont& font);

// The dialog's window with all its controls, not yet shown. owner may be
// null.
std::unique_ptr<AfxWindow> BuildDialog(const AFX_DLGTEMPLATE& dialogTemplate, CWnd* dialog, CWnd* owner);

// Centred over the owner, or on the screen when there is none, and kept
// on the screen.
void CenterDialog(AfxWindow* dialog);

}  // namespace afx
