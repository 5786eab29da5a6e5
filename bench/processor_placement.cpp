#include "bench/processor_placement.h"

#include <cstddef>

namespace bench {

FarEndProcessor::FarEndProcessor() {
    if (sched_getaffinity(0, sizeof allowed_, &allowed_) != 0) return;
    for (std::size_t cpu = CPU_SETSIZE; cpu-- > 0;) {
        if (!CPU_ISSET(cpu, &allowed_)) continue;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        if (sched_setaffinity(0, sizeof one, &one) == 0) processor_ = static_cast<int>(cpu);
        return;
    }
}

void FarEndProcessor::LeaveToTheOthers() {
    if (processor_ < 0) return;
    cpu_set_t others = allowed_;
    CPU_CLR(static_cast<std::size_t>(processor_), &others);
    sched_setaffinity(0, sizeof others, CPU_COUNT(&others) > 0 ? &others : &allowed_);
}

FarEndProcessor::~FarEndProcessor() {
    if (processor_ >= 0) sched_setaffinity(0, sizeof allowed_, &allowed_);
}

}  // namespace bench
