// The file dialog's type list, "label|pattern|label|pattern||", in UTF-8:
// split after the conversion, since a code page 932 character may have
// '|' as its second byte.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace afx {

struct FileFilter {
    std::string label;
    std::vector<std::string> patterns;  // the pattern text split at ';'
};

// A label without a pattern is dropped; so is everything after "||".
std::vector<FileFilter> ParseFileFilter(std::string_view filter);

// True when a name typed in the dialog is a pattern rather than a file.
bool IsWildcard(std::string_view name);

}  // namespace afx
