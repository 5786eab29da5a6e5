/*
 * Reads in chunks until fread returns zero, without asking for a size first, since /proc files
 * report none.
 */
#include "bench/text_file.h"

#include <cstdio>

namespace bench {

std::string ReadTextFile(const std::string& path) {
    std::string text;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return text;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, file)) text.append(buffer, n);
    std::fclose(file);
    return text;
}

}  // namespace bench
