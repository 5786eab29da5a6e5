// What the test process uses: memory to be kept flat, and CPU time.
#pragma once

#include <cstddef>

namespace soak {

// The memory that must stay flat over a long session: the resident memory;
// under AddressSanitizer, whose quarantine keeps freed blocks resident on
// purpose, the heap in use instead.
std::size_t MemoryInUse();
const char* MemoryInUseName();

// CPU time of all threads of the process so far.
double ProcessCpuSeconds();

}  // namespace soak
