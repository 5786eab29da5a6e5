// Where the measured processes run: all on one processor, the unit's
// driver on the others. Each processor of a virtual machine wakes from a
// sleep at a cost of its own, so the floor and the programs compared with
// it must wake on the same one.
#pragma once

#include <sched.h>

namespace bench {

class FarEndProcessor {
public:
    // From now on the calling thread, and every process it forks, runs on
    // the last processor it may use.
    FarEndProcessor();
    // Once the far ends are forked: the calling thread runs on the other
    // processors (on all, when it may use only one).
    void LeaveToTheOthers();
    // The calling thread runs where it could before; the far ends stay.
    ~FarEndProcessor();
    FarEndProcessor(const FarEndProcessor&) = delete;
    FarEndProcessor& operator=(const FarEndProcessor&) = delete;

    // -1 when the processors could not be chosen.
    int processor() const { return processor_; }

private:
    cpu_set_t allowed_{};
    int processor_ = -1;
};

}  // namespace bench
