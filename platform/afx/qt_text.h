// Code page 932 text in and out of the toolkit's strings.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "platform/afx/codepage.h"

namespace afx {

inline QString FromCp932(std::string_view text) { return QString::fromStdString(Cp932ToUtf8(text)); }
inline QString FromCp932(const char* text) { return text != nullptr ? FromCp932(std::string_view(text)) : QString(); }
inline std::string ToCp932(const QString& text) { return Utf8ToCp932(text.toStdString()); }

}  // namespace afx
