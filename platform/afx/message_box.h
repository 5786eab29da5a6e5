// Message boxes on the window thread.
#pragma once

#include "platform/afx/afx.h"

class QAbstractButton;
class QMessageBox;

namespace afx {

// Dynamic properties that mark the library's boxes and their answers.
inline constexpr char kAnswerProperty[] = "afxAnswer";
inline constexpr char kIconProperty[] = "afxIcon";

int ShowMessageBox(LPCSTR text, UINT type);

// The box's button for an answer, or null.
QAbstractButton* AnswerButton(QMessageBox* box, int answer);

}  // namespace afx
