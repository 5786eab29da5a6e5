// A whole small file as text: /proc files and the programs' output.
#pragma once

#include <string>

namespace bench {

// Empty when it cannot be read.
std::string ReadTextFile(const std::string& path);

}  // namespace bench
