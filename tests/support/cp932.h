// Test files stay UTF-8: expected texts are converted to the program's
// code page 932 bytes here, and its bytes back for failure messages.
#pragma once

#include <string>
#include <string_view>

namespace test_support {

std::string Cp932(std::string_view utf8);
std::string Utf8(std::string_view cp932);

}  // namespace test_support
