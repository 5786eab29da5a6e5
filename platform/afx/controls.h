// The widgets of a dialog's controls.
#pragma once

#include <QWidget>

#include "platform/afx/window.h"

namespace afx {

// Creates the widget of a control (push button, group box, static text or
// icon); list views come from CreateListView().
QWidget* CreateControlWidget(AfxWindow* control, QWidget* dialogWidget);

QWidget* CreateListView(AfxWindow* control, QWidget* dialogWidget);

}  // namespace afx
