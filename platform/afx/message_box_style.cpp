/*
 * Turns the bits of a message box type into its buttons, icon and answers. The button bits pick a
 * row of a constant table, and the default, escape and dismiss answers are then chosen from that
 * row's buttons alone.
 */
#include "platform/afx/message_box_style.h"

namespace afx {

namespace {

struct ButtonSet {
    int buttons[3];
    int count;
    bool exclamationWithoutIcon;  // shows the exclamation icon when the call names none
};

// Indexed by the type's MB_TYPEMASK bits.
constexpr ButtonSet kButtonSets[] = {
    {{IDOK, 0, 0}, 1, true},                   // MB_OK
    {{IDOK, IDCANCEL, 0}, 2, true},            // MB_OKCANCEL
    {{IDABORT, IDRETRY, IDIGNORE}, 3, false},  // MB_ABORTRETRYIGNORE
    {{IDYES, IDNO, IDCANCEL}, 3, true},        // MB_YESNOCANCEL
    {{IDYES, IDNO, 0}, 2, true},               // MB_YESNO
    {{IDRETRY, IDCANCEL, 0}, 2, false},        // MB_RETRYCANCEL
};

// Looks only at the first count entries; the zeros after them are filler.
bool Has(const ButtonSet& set, int id) {
    for (int i = 0; i < set.count; ++i) {
        if (set.buttons[i] == id) return true;
    }
    return false;
}

}  // namespace

MessageBoxStyle DescribeMessageBox(UINT type) {
    UINT kind = type & MB_TYPEMASK;
    // A type this library does not know shows an OK button.
    if (kind >= sizeof kButtonSets / sizeof kButtonSets[0]) kind = MB_OK;
    const ButtonSet& set = kButtonSets[kind];

    MessageBoxStyle style{};
    for (int i = 0; i < set.count; ++i) style.buttons[i] = set.buttons[i];
    style.buttonCount = set.count;

    // An icon value other than the four leaves style.icon at 0; the exclamation icon is filled in
    // only when the bits are all clear.
    const UINT icon = type & MB_ICONMASK;
    if (icon == MB_ICONHAND || icon == MB_ICONQUESTION || icon == MB_ICONEXCLAMATION || icon == MB_ICONASTERISK) {
        style.icon = icon;
    } else if (icon == 0 && set.exclamationWithoutIcon) {
        style.icon = MB_ICONEXCLAMATION;
    }

    // MB_DEFBUTTON2 is 0x100, which gives index 1. With a lone OK button that is past the end, so
    // the first button is the default.
    const int defaultIndex = static_cast<int>((type & MB_DEFMASK) >> 8);
    style.defaultId = set.buttons[defaultIndex < set.count ? defaultIndex : 0];

    if (Has(set, IDCANCEL)) {
        style.escapeId = IDCANCEL;
    } else if (set.count == 1) {
        style.escapeId = set.buttons[0];
    }
    // A Yes/No box has no escape answer and is dismissed with IDNO; Abort/Retry/Ignore has neither
    // and falls back to its first button, IDABORT.
    style.dismissId = style.escapeId != 0 ? style.escapeId : Has(set, IDNO) ? IDNO : set.buttons[0];
    return style;
}

}  // namespace afx
