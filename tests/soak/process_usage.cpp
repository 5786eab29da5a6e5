/*
 * Measures the memory and the CPU time of the calling process, with the memory source chosen at
 * build time.
 */
#include "tests/soak/process_usage.h"

#include <time.h>
#include <unistd.h>

#include <fstream>

#if defined(__SANITIZE_ADDRESS__)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace soak {
namespace {

// The figures in statm are pages, the second being the resident ones: 2560 pages of 4096 bytes
// give 10485760. If the file cannot be read, the result is 0.
[[maybe_unused]] std::size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t totalPages = 0;
    std::size_t residentPages = 0;
    statm >> totalPages >> residentPages;
    return residentPages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace

std::size_t MemoryInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return ResidentBytes();
#endif
}

const char* MemoryInUseName() {
#if defined(__SANITIZE_ADDRESS__)
    return "heap in use";
#else
    return "resident memory";
#endif
}

double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace soak
