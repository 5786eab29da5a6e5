// When a serial transfer ends, from the port's COMMTIMEOUTS.
#pragma once

#include <cstdint>

#include "platform/win32/win32.h"

namespace win32 {

struct ReadPlan {
    bool returnAtOnce = false;       // with whatever the queue holds
    bool returnOnFirstByte = false;  // as soon as at least one byte arrived
    std::int64_t total = -1;         // ms from the start; -1: none
    std::int64_t interval = -1;      // ms allowed between two bytes; -1: none
};

ReadPlan PlanRead(const COMMTIMEOUTS& timeouts, DWORD size);

// ms from the start after which a write of size bytes ends; -1: none.
std::int64_t PlanWrite(const COMMTIMEOUTS& timeouts, DWORD size);

}  // namespace win32
