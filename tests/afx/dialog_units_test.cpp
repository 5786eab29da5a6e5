/*
 * Checks the calculations behind dialog layout, the choice of font and the application name, with
 * tables of inputs and expected results. The functions are called directly, with no window or
 * event loop, and each failure message shows the input that caused it.
 */
#include "platform/afx/dialog_units.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/afx/app_name.h"

namespace {

TEST(DialogUnits, MulDivRoundsHalfAwayFromZero) {
    struct Case {
        int a, b, c, expected;
    };
    // -1 reports both a zero divisor and a result too large for an int. The last row needs a
    // product wider than 32 bits: 0x40000000 * 4 is 2^32, although the quotient fits again.
    const Case cases[] = {
        {458, 6, 4, 687},
        {3, 3, 4, 2},    // 2.25
        {2, 3, 4, 2},    // 1.5 rounds up
        {-2, 3, 4, -2},  // -1.5 rounds away from zero
        {5, 1, 2, 3},
        {-5, 1, 2, -3},
        {5, -1, 2, -3},
        {7, 13, 8, 11},  // 11.375
        {0, 9, 8, 0},
        {1, 1, 0, -1},                   // division by zero
        {0x7FFFFFFF, 4, 2, -1},          // does not fit
        {0x40000000, 4, 4, 0x40000000},  // the product alone would overflow 32 bits
    };
    for (const Case& c : cases) EXPECT_EQ(afx::MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(DialogUnits, BaseUnitsFromTheAlphabetWidthAndHeight) {
    struct Case {
        int alphabetWidth, height;
        afx::BaseUnits expected;
    };
    // The order of the integer divisions matters: 337 / 26 = 12 and (12 + 1) / 2 = 6, while 338 /
    // 26 = 13 gives 7.
    const Case cases[] = {
        {312, 12, {6, 12}},  // average 6: (12 + 1) / 2
        {338, 13, {7, 13}},  // 13 per pair rounds up
        {337, 13, {6, 13}},  // 12.96 truncates to 12 first
        {0, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        const afx::BaseUnits units = afx::BaseUnitsFromMetrics(c.alphabetWidth, c.height);
        EXPECT_EQ(units.x, c.expected.x) << c.alphabetWidth;
        EXPECT_EQ(units.y, c.expected.y) << c.alphabetWidth;
    }
    const afx::BaseUnits units{6, 13};
    EXPECT_EQ(afx::HorizontalPixels(458, units), 687);
    EXPECT_EQ(afx::VerticalPixels(315, units), 512);  // 511.875
}

TEST(DialogUnits, JapaneseFacesHaveInstalledStandIns) {
    struct Case {
        std::string face;
        std::string expected;
    };
    // The casts let u8 literals initialise a std::string where they are char8_t. Other faces, even
    // an empty one, come back unchanged.
    const Case cases[] = {
        {reinterpret_cast<const char*>(u8"ＭＳ Ｐゴシック"), "IPAPGothic"},
        {reinterpret_cast<const char*>(u8"ＭＳ ゴシック"), "IPAGothic"},
        {"Sans Serif", "Sans Serif"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(afx::SubstituteFontFace(c.face), c.expected) << c.face;
}

TEST(AppName, FileNameWithoutFoldersOrExtension) {
    struct Case {
        const char* path;
        const char* name;
    };
    // Only the last dot of the file name starts an extension; a dot in a folder or at the start of
    // the name doesn't.
    const Case cases[] = {
        {"/opt/tollvue/Tollvue", "Tollvue"},
        {"/opt/tollvue/Tollvue.exe", "Tollvue"},
        {"/a.b/tool.v2.bin", "tool.v2"},
        {"/home/u/.hidden", ".hidden"},
        {"plain", "plain"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(afx::AppNameFromPath(c.path), c.name) << c.path;
}

}  // namespace
