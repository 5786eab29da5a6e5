/*
 * Converts test texts between UTF-8 and code page 932, throwing when a text does not convert so
 * that no test goes on with a partial result.
 */
#include "tests/support/cp932.h"

#include <stdexcept>

#include "platform/codepage/cp932.h"

namespace test_support {

std::string Cp932(std::string_view utf8) {
    std::string out;
    if (!cp932::FromUtf8(utf8, out)) throw std::runtime_error("not code page 932: " + std::string(utf8));
    return out;
}

std::string Utf8(std::string_view text) {
    std::string out;
    if (!cp932::ToUtf8(text, out)) throw std::runtime_error("not code page 932");
    return out;
}

}  // namespace test_support
