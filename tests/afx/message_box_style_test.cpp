/*
 * Checks how the MB_ flags of a message box turn into an icon, a row of buttons, a default and the
 * answers for Esc and for being dismissed. DescribeMessageBox computes all of this from the flags
 * alone, so no box is opened and no application started. The table covers the visible style and
 * the keys, and a second test covers dismissal, which may have an answer where Esc has none.
 */
#include "platform/afx/message_box_style.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One row of the table: the flags passed in and the whole description expected back.
struct Case {
    const char* name;
    UINT type;
    UINT icon;
    // In display order, left as a vector so that both the count and the order are compared.
    std::vector<int> buttons;
    int defaultId;
    // 0 means that Esc gives no answer, as for Yes-No, where there is no Cancel to stand for it.
    int escapeId;
};

// What each type shows and how Esc answers; a call that names no icon gets
// the exclamation icon for OK, OK-Cancel, Yes-No and Yes-No-Cancel only.
TEST(MessageBoxStyle, TypeFlagsGiveIconButtonsDefaultAndEscape) {
    // The last two rows cover fallbacks: a default of button 3 in a box with one button falls back
    // to OK, and a button type outside the known ones is shown as a plain OK box.
    const Case cases[] = {
        {"ok, no icon", MB_OK, MB_ICONEXCLAMATION, {IDOK}, IDOK, IDOK},
        {"ok-cancel, no icon", MB_OKCANCEL, MB_ICONEXCLAMATION, {IDOK, IDCANCEL}, IDOK, IDCANCEL},
        {"yes-no, no icon", MB_YESNO, MB_ICONEXCLAMATION, {IDYES, IDNO}, IDYES, 0},
        {"yes-no-cancel, no icon", MB_YESNOCANCEL, MB_ICONEXCLAMATION, {IDYES, IDNO, IDCANCEL}, IDYES, IDCANCEL},
        {"abort-retry-ignore, no icon", MB_ABORTRETRYIGNORE, 0, {IDABORT, IDRETRY, IDIGNORE}, IDABORT, 0},
        {"retry-cancel, no icon", MB_RETRYCANCEL, 0, {IDRETRY, IDCANCEL}, IDRETRY, IDCANCEL},
        {"error", MB_ICONERROR | MB_OK, MB_ICONHAND, {IDOK}, IDOK, IDOK},
        {"question", MB_ICONQUESTION | MB_YESNO, MB_ICONQUESTION, {IDYES, IDNO}, IDYES, 0},
        {"information yes-no", MB_ICONINFORMATION | MB_YESNO, MB_ICONASTERISK, {IDYES, IDNO}, IDYES, 0},
        {"warning", MB_ICONWARNING | MB_OK, MB_ICONEXCLAMATION, {IDOK}, IDOK, IDOK},
        {"second default", MB_YESNO | MB_DEFBUTTON2, MB_ICONEXCLAMATION, {IDYES, IDNO}, IDNO, 0},
        {"third default",
         MB_YESNOCANCEL | MB_DEFBUTTON3,
         MB_ICONEXCLAMATION,
         {IDYES, IDNO, IDCANCEL},
         IDCANCEL,
         IDCANCEL},
        {"default past the buttons", MB_OK | MB_DEFBUTTON3, MB_ICONEXCLAMATION, {IDOK}, IDOK, IDOK},
        {"unknown type shows OK", 0x0000000E, MB_ICONEXCLAMATION, {IDOK}, IDOK, IDOK},
    };
    for (const Case& c : cases) {
        const afx::MessageBoxStyle style = afx::DescribeMessageBox(c.type);
        EXPECT_EQ(style.icon, c.icon) << c.name;
        // The buttons sit in an array of which the first buttonCount entries count, so just that
        // range is copied for comparison.
        EXPECT_EQ(std::vector<int>(style.buttons, style.buttons + style.buttonCount), c.buttons) << c.name;
        EXPECT_EQ(style.defaultId, c.defaultId) << c.name;
        EXPECT_EQ(style.escapeId, c.escapeId) << c.name;
    }
}

// Told to end, a box gives the answer that closes it most gently.
TEST(MessageBoxStyle, DismissAnswer) {
    // Yes-No has escapeId 0 in the table above but still needs an answer here, so the two fields
    // cannot be merged. The same holds for Abort-Retry-Ignore.
    EXPECT_EQ(afx::DescribeMessageBox(MB_YESNO).dismissId, IDNO);
    EXPECT_EQ(afx::DescribeMessageBox(MB_YESNOCANCEL).dismissId, IDCANCEL);
    EXPECT_EQ(afx::DescribeMessageBox(MB_OK).dismissId, IDOK);
    EXPECT_EQ(afx::DescribeMessageBox(MB_ABORTRETRYIGNORE).dismissId, IDABORT);
}

}  // namespace
