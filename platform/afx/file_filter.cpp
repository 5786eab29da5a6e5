/*
 * Reads the file dialog's type list in two steps: the text is cut at '|' into fields, then the
 * fields are paired as label and patterns. The result owns copies of its strings, so the input may
 * go away afterwards.
 */
#include "platform/afx/file_filter.h"

namespace afx {

namespace {

std::vector<std::string> SplitPatterns(std::string_view text) {
    std::vector<std::string> patterns;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view pattern = text.substr(start, end - start);
        while (!pattern.empty() && pattern.front() == ' ') pattern.remove_prefix(1);
        while (!pattern.empty() && pattern.back() == ' ') pattern.remove_suffix(1);
        if (!pattern.empty()) patterns.emplace_back(pattern);
        // Steps past the separator, or past the end of the text after the last piece, which ends
        // the loop. "*.txt; *.log;" gives "*.txt" and "*.log"; the empty piece after the last ';'
        // is dropped.
        start = end + 1;
    }
    return patterns;
}

}  // namespace

std::vector<FileFilter> ParseFileFilter(std::string_view filter) {
    std::vector<FileFilter> filters;
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (start < filter.size()) {
        const std::size_t end = filter.find('|', start);
        if (end == std::string_view::npos) {
            fields.push_back(filter.substr(start));
            break;
        }
        if (end == start) break;  // "||" ends the list
        fields.push_back(filter.substr(start, end - start));
        start = end + 1;
    }
    // Fields go in pairs, and an odd one at the end is left out: "Text|*.txt|All" gives one entry.
    // A pair whose pattern text holds nothing but blanks and ';' is dropped too.
    for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
        FileFilter entry{std::string(fields[i]), SplitPatterns(fields[i + 1])};
        if (!entry.patterns.empty()) filters.push_back(std::move(entry));
    }
    return filters;
}

bool IsWildcard(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

}  // namespace afx
