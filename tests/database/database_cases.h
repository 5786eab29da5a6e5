// The database fixtures and what loading each must give; shared by the
// tests of the parser and of the window's loader.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

struct ExpectedEntry {
    int routeNumber;
    int gateNumber;
    const char* routeName;
    const char* gateName;
};

struct ExpectedLookup {
    const char* routeCode;
    const char* gateCode;
    const char* routeName;  // "NONE" when nothing matches
    const char* gateName;
};

struct DatabaseCase {
    const char* fixture;
    std::vector<ExpectedEntry> entries;
    std::vector<int> reportedLines;
    std::vector<ExpectedLookup> lookups;
};

inline const std::vector<DatabaseCase>& DatabaseCases() {
    static const std::vector<DatabaseCase> cases = {
        {"header_only.csv", {}, {}, {{"012", "034", "NONE", "NONE"}}},
        {"three_commas.csv",
         {{1, 1, "東名高速", "東京"}, {2, 3, "名神高速", "小牧"}},
         {2},
         {{"002", "003", "名神高速", "小牧"}}},
        // A number 0 drops a line; only one without names is reported.
        {"dropped_lines.csv", {{2, 3, "名神高速", "小牧"}}, {3}, {{"000", "012", "NONE", "NONE"}}},
        {"empty_names.csv", {{12, 34, "", ""}}, {}, {{"012", "034", "", ""}}},
        // Blank and white-space lines count: the three commas are line 5.
        {"blank_lines.csv", {{1, 1, "東名高速", "東京"}}, {5}, {}},
        // A fifth field is ignored, a short line repeats its last field, and
        // numbers stop at the first character that is not part of them.
        {"fields.csv",
         {{12, 34, "東名高速", "東京"}, {12, 12, "首都高速", "12"}, {7, -3, "阪神高速", "神戸"}, {8, 9, "京葉道路", "市川"}},
         {},
         {{"012", "034", "東名高速", "東京"}, {"012", "012", "首都高速", "12"}, {"008", "009", "京葉道路", "市川"}}},
        {"duplicates.csv",
         {{5, 6, "前の路線", "前の料金所"}, {5, 6, "後の路線", "後の料金所"}},
         {},
         {{"005", "006", "前の路線", "前の料金所"}}},
        // CR LF and LF end lines, a lone CR is kept, CR CR LF leaves a CR
        // that is trimmed, and the last line needs no line end.
        {"line_ends.csv",
         {{1, 2, "A\rB", "C"}, {3, 4, "D", "E"}, {5, 6, "F", "G"}, {7, 8, "H", "I"}},
         {},
         {{"007", "008", "H", "I"}}},
        // The full-width space is no white space: the first line's gate
        // name keeps it, and a line of it alone is a name, not blank.
        {"fullwidth_space.csv", {{12, 12, "東名高速", "12　"}}, {3}, {{"012", "012", "東名高速", "12　"}}},
        // Decoded codes are hexadecimal digits; one with a letter is no number.
        {"codes.csv",
         {{1, 3, "一号線", "三番"}},
         {},
         {{"001", "003", "一号線", "三番"}, {"1a3", "003", "NONE", "NONE"}, {"001", "00b", "NONE", "NONE"},
          {"0ab", "003", "NONE", "NONE"}, {"", "", "NONE", "NONE"}}},
        // The fields of a dropped last line never act as an entry.
        {"dropped_last.csv", {{1, 2, "東名高速", "東京"}}, {}, {{"000", "005", "NONE", "NONE"}}},
        {"dropped_last_numbers.csv", {{1, 2, "東名高速", "東京"}}, {2}, {{"007", "000", "NONE", "NONE"}}},
        // Text mode ends the file at Ctrl-Z.
        {"ctrl_z.csv", {{1, 2, "東名高速", "東京"}}, {}, {{"003", "004", "NONE", "NONE"}}},
    };
    return cases;
}

inline std::string FixturePath(const std::string& name) {
    const char* root = std::getenv("TOLLVUE_TEST_DATA");
    return std::string(root != nullptr ? root : TOLLVUE_DATABASE_TEST_DIR) + "/fixtures/" + name;
}

inline std::string ReadFixture(const std::string& name) {
    std::string bytes;
    if (std::FILE* file = std::fopen(FixturePath(name).c_str(), "rb")) {
        char buffer[4096];
        std::size_t count;
        while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, count);
        std::fclose(file);
    }
    return bytes;
}
