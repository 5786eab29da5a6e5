#include "tests/support/cp932.h"

#include <iconv.h>

#include <stdexcept>

namespace test_support {
namespace {

std::string Convert(std::string_view text, const char* to, const char* from) {
    iconv_t converter = iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open");
    std::string out(text.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* outPointer = out.data();
    std::size_t outLeft = out.size();
    const std::size_t result = iconv(converter, &in, &inLeft, &outPointer, &outLeft);
    iconv_close(converter);
    if (result == static_cast<std::size_t>(-1)) throw std::runtime_error("not convertible: " + std::string(text));
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace

std::string Cp932(std::string_view utf8) { return Convert(utf8, "CP932", "UTF-8"); }
std::string Utf8(std::string_view cp932) { return Convert(cp932, "UTF-8", "CP932"); }

}  // namespace test_support
