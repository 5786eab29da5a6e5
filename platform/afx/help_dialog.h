// The help window of both Linux windows (the main window's F1 and the
// ledger window's): the help's HTML in a browser, with a Close button.
// Over the toolkit, for the class library and the ledger window alike.
#pragma once

#include <QString>

class QDialog;
class QWidget;

// A new, hidden window showing html; the caller shows it and owns it.
QDialog* MakeHelpDialog(const QString& html, QWidget* parent = nullptr);
