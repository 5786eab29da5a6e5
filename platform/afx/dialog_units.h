// Dialog units: template coordinates scaled by the dialog font, with the
// same rounding as the original window system, so that layouts come out
// pixel for pixel as designed.
#pragma once

#include <string_view>

#include "platform/win32/win32.h"

namespace afx {

struct BaseUnits {
    int x;
    int y;
};

// a * b / c rounded half away from zero; -1 when c is 0 or the result
// does not fit.
int MulDiv(int a, int b, int c);

// alphabetWidth: the width of "A".."Z" "a".."z" in the font; height: the
// font's height (ascent plus descent).
BaseUnits BaseUnitsFromMetrics(int alphabetWidth, int height);

inline int HorizontalPixels(int dialogUnits, BaseUnits base) { return MulDiv(dialogUnits, base.x, 4); }
inline int VerticalPixels(int dialogUnits, BaseUnits base) { return MulDiv(dialogUnits, base.y, 8); }

// The installed face that stands in for a face a template names (UTF-8);
// a face with no stand-in is returned as it is.
std::string_view SubstituteFontFace(std::string_view face);

inline constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

}  // namespace afx
