// Parts timed inside this process with Google Benchmark: the database loader
// and the CSV export, each beside the plain file transfer under it.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct MicroResult {
    std::string name;
    double tollvueMicroseconds = 0;    // median per run
    double referenceMicroseconds = 0;  // the same bytes read or written plainly
    std::string reference;             // what the reference does
};

// Files go into `folder`.
std::vector<MicroResult> RunMicroParts(const std::string& folder);

}  // namespace bench
