// Code page 932 text in and out of the toolkit's strings.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "platform/codepage/cp932.h"

namespace afx {

inline QString FromCp932(std::string_view text) { return QString::fromStdString(cp932::ToUtf8(text)); }
inline QString FromCp932(const char* text) { return text != nullptr ? FromCp932(std::string_view(text)) : QString(); }
inline std::string ToCp932(const QString& text) { return cp932::FromUtf8Lossy(text.toStdString()); }

}  // namespace afx
