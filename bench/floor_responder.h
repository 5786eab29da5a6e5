// The floor of the reply latency: a process that opens the line's device
// raw and, in a loop, waits, reads and writes one byte per frame. Nothing
// the program does on the way can be faster than this.
#pragma once

#include <sys/types.h>

#include <string>

namespace bench {

class FloorResponder {
public:
    FloorResponder() = default;
    ~FloorResponder();  // ends the process
    FloorResponder(const FloorResponder&) = delete;
    FloorResponder& operator=(const FloorResponder&) = delete;

    bool Start(const std::string& device, int nice);
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

}  // namespace bench
