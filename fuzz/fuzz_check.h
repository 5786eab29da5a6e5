// A broken invariant stops the fuzzer like a crash, so that libFuzzer keeps
// the input; the line says which one broke.
#pragma once

#include <cstdio>

#define FUZZ_CHECK(condition) ((condition) ? static_cast<void>(0) : ::fuzz::Broken(#condition, __FILE__, __LINE__))

namespace fuzz {

[[noreturn]] inline void Broken(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: broken: %s\n", file, line, condition);
    std::fflush(stderr);
    __builtin_trap();
}

}  // namespace fuzz
