/*
 * Turns a port's COMMTIMEOUTS and the size of a transfer into its time limits, first picking out
 * the special MAXDWORD combinations for reads.
 */
#include "platform/win32/comm_timeouts.h"

namespace win32 {
namespace {

std::int64_t Total(DWORD multiplier, DWORD constant, DWORD size) {
    if (multiplier == 0 && constant == 0) return -1;
    // Widened before multiplying, so the product does not wrap at 32 bits: multiplier 10, constant
    // 50 and 8 bytes give 130 ms.
    return static_cast<std::int64_t>(std::uint64_t{multiplier} * size + constant);
}

}  // namespace

ReadPlan PlanRead(const COMMTIMEOUTS& timeouts, DWORD size) {
    ReadPlan plan;
    const DWORD interval = timeouts.ReadIntervalTimeout;
    const DWORD multiplier = timeouts.ReadTotalTimeoutMultiplier;
    const DWORD constant = timeouts.ReadTotalTimeoutConstant;
    if (interval == MAXDWORD && multiplier == 0 && constant == 0) {
        plan.returnAtOnce = true;
        return plan;
    }
    // Here the constant alone limits the wait for the first byte; the multiplier is only a marker.
    if (interval == MAXDWORD && multiplier == MAXDWORD && constant != 0 && constant != MAXDWORD) {
        plan.returnOnFirstByte = true;
        plan.total = constant;
        return plan;
    }
    plan.total = Total(multiplier, constant, size);
    if (interval != 0) plan.interval = interval;
    return plan;
}

std::int64_t PlanWrite(const COMMTIMEOUTS& timeouts, DWORD size) {
    return Total(timeouts.WriteTotalTimeoutMultiplier, timeouts.WriteTotalTimeoutConstant, size);
}

}  // namespace win32
