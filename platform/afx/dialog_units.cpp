/*
 * Scales dialog template coordinates with integer arithmetic and picks the installed face for a
 * font a template names. Base units come from measured font metrics, and MulDiv applies them.
 */
#include "platform/afx/dialog_units.h"

#include <cstdint>
#include <limits>

namespace afx {

int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    // The product is taken in 64 bits and rounded as a magnitude, with the sign put back last, so
    // both signs round alike: 50 * 7 / 4 gives (350 + 2) / 4 = 88, and -50 gives -88.
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    const bool negative = (product < 0) != (c < 0);
    const std::int64_t magnitude = product < 0 ? -product : product;
    const std::int64_t divisor = c < 0 ? -static_cast<std::int64_t>(c) : c;
    const std::int64_t quotient = (magnitude + divisor / 2) / divisor;
    if (quotient > std::numeric_limits<int>::max()) return -1;
    return static_cast<int>(negative ? -quotient : quotient);
}

BaseUnits BaseUnitsFromMetrics(int alphabetWidth, int height) {
    // The average letter width, rounded: 364 / 26 = 14, then (14 + 1) / 2 = 7.
    return BaseUnits{(alphabetWidth / 26 + 1) / 2, height};
}

namespace {

struct FaceSubstitute {
    std::string_view face;
    std::string_view installed;
};

// The Japanese Gothic faces of the original system and the free faces of
// the same design and metrics class (Debian fonts-ipafont-gothic).
constexpr FaceSubstitute kFaceSubstitutes[] = {
    {"ＭＳ Ｐゴシック", "IPAPGothic"},
    {"ＭＳ ゴシック", "IPAGothic"},
    {"MS PGothic", "IPAPGothic"},
    {"MS Gothic", "IPAGothic"},
};

}  // namespace

// The match is exact, case included. An unmatched result still views the caller's text, which must
// outlive it.
std::string_view SubstituteFontFace(std::string_view face) {
    for (const FaceSubstitute& entry : kFaceSubstitutes) {
        if (entry.face == face) return entry.installed;
    }
    return face;
}

}  // namespace afx
