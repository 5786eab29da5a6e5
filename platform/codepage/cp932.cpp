#include "platform/codepage/cp932.h"

#include <iconv.h>

#include <cerrno>

namespace cp932 {
namespace {

// Bytes of the UTF-8 character that starts with this byte; 1 for a byte
// that starts none, so a broken sequence is stepped over byte by byte.
std::size_t Utf8Length(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2) return 2;
    return 1;
}

std::size_t OneByte(unsigned char) { return 1; }

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// Opening a converter finds and loads the C library's converter module
// again each time; each thread keeps one for each direction instead.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (m_cd != kNoConverter) iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    iconv_t Get() const { return m_cd; }

private:
    const iconv_t m_cd;
};

iconv_t ToUtf8Converter() {
    thread_local const Converter converter("UTF-8", "CP932");
    return converter.Get();
}

iconv_t FromUtf8Converter() {
    thread_local const Converter converter("CP932", "UTF-8");
    return converter.Get();
}

// Runs iconv over the whole input. Where a character cannot be converted
// it appends the replacement and goes on after it, or, without a
// replacement, gives up.
bool Convert(iconv_t cd, std::string_view input, const char* replacement, std::size_t (*skip)(unsigned char),
             std::string& output) {
    output.clear();
    if (input.empty()) return true;
    if (cd == kNoConverter) return false;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a fresh start, whatever the last call left

    output.reserve(input.size() * 3 / 2 + 4);
    char buffer[256];
    char* in = const_cast<char*>(input.data());  // iconv's signature; it does not write
    std::size_t inLeft = input.size();
    bool whole = true;
    while (inLeft > 0) {
        char* out = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t rc = iconv(cd, &in, &inLeft, &out, &outLeft);
        const int error = errno;
        output.append(buffer, static_cast<std::size_t>(out - buffer));
        if (rc != static_cast<std::size_t>(-1)) break;
        if (error == E2BIG) continue;
        // EILSEQ, or EINVAL for a character cut off at the end.
        if (replacement == nullptr) {
            whole = false;
            break;
        }
        output.append(replacement);
        std::size_t step = skip(static_cast<unsigned char>(*in));
        if (step > inLeft) step = inLeft;
        in += step;
        inLeft -= step;
    }
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &out, &outLeft);
    output.append(buffer, static_cast<std::size_t>(out - buffer));
    return whole;
}

}  // namespace

bool Available() { return ToUtf8Converter() != kNoConverter; }

std::string ToUtf8(std::string_view text) {
    std::string utf8;
    Convert(ToUtf8Converter(), text, "\xEF\xBF\xBD", &OneByte, utf8);
    return utf8;
}

bool ToUtf8(std::string_view text, std::string& out) { return Convert(ToUtf8Converter(), text, nullptr, nullptr, out); }

bool FromUtf8(std::string_view utf8, std::string& out) { return Convert(FromUtf8Converter(), utf8, nullptr, nullptr, out); }

std::string FromUtf8Lossy(std::string_view utf8) {
    std::string out;
    Convert(FromUtf8Converter(), utf8, "?", &Utf8Length, out);
    return out;
}

}  // namespace cp932
