/*
 * Checks how a filter string of the form label|patterns|label|patterns|| is split into labels with
 * pattern lists, and which names count as wildcards; the tests call the functions directly and
 * start no application.
 */
#include "platform/afx/file_filter.h"

#include <gtest/gtest.h>

namespace {

// A u8 literal is made of char8_t in C++20 and does not convert to std::string, so its bytes are
// reinterpreted unchanged.
std::string Utf8(const char8_t* text) { return std::string(reinterpret_cast<const char*>(text)); }

TEST(FileFilter, PairsOfLabelAndPatterns) {
    struct Case {
        const char* name;
        std::string filter;
        std::vector<afx::FileFilter> expected;
    };
    const Case cases[] = {
        {"one pair", Utf8(u8"CSV(ｶﾝﾏ区切り)|*.csv||"), {{Utf8(u8"CSV(ｶﾝﾏ区切り)"), {"*.csv"}}}},
        {"two pairs, several patterns", "Text|*.txt;*.log|All|*.*||", {{"Text", {"*.txt", "*.log"}}, {"All", {"*.*"}}}},
        {"no closing bars", "Text|*.txt", {{"Text", {"*.txt"}}}},
        {"stops at the double bar", "A|*.a||B|*.b||", {{"A", {"*.a"}}}},
        {"label without pattern dropped", "A|*.a|B", {{"A", {"*.a"}}}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        const auto filters = afx::ParseFileFilter(c.filter);
        // ASSERT rather than EXPECT: the loop below indexes both vectors with i, so differing
        // sizes must end the test before it reads past the shorter one.
        ASSERT_EQ(filters.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < filters.size(); ++i) {
            EXPECT_EQ(filters[i].label, c.expected[i].label) << c.name;
            EXPECT_EQ(filters[i].patterns, c.expected[i].patterns) << c.name;
        }
    }
}

TEST(FileFilter, WildcardNames) {
    EXPECT_TRUE(afx::IsWildcard("*.csv"));
    EXPECT_TRUE(afx::IsWildcard("data?.csv"));
    EXPECT_FALSE(afx::IsWildcard("history"));
    EXPECT_FALSE(afx::IsWildcard(""));
}

}  // namespace
