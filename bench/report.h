// The benchmark's printed report: the machine, one table of measures beside
// their floors and targets, and notes on how they were taken.
#pragma once

#include <cstdio>
#include <string>

#include "bench/figures.h"

namespace bench {

struct RunContext {
    std::string buildType;
    std::string loadBefore;  // load averages over 1, 5 and 15 minutes
    std::string loadAfter;
    double seconds = 0;  // the whole run
    std::string driver;  // the simulated unit's scheduling
    int nice = 0;        // of the measured programs
};

std::string LoadAverage();

void PrintReport(std::FILE* out, const Plan& plan, const Figures& figures, const RunContext& context);

}  // namespace bench
