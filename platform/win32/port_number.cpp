// A port's number from its name, the same on both systems.
#include "platform/win32/port_names.h"

namespace win32 {
namespace {

constexpr std::string_view kDevicePrefix = "\\\\.\\";

char ToUpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

int ParsePortNumber(std::string_view name) {
    if (name.substr(0, kDevicePrefix.size()) == kDevicePrefix) name.remove_prefix(kDevicePrefix.size());
    if (name.size() != 4) return 0;
    if (ToUpperAscii(name[0]) != 'C' || ToUpperAscii(name[1]) != 'O' || ToUpperAscii(name[2]) != 'M') return 0;
    const char digit = name[3];
    return digit >= '1' && digit <= '9' ? digit - '0' : 0;
}

}  // namespace win32
