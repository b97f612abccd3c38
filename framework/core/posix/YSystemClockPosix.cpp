/*
 * Gives monotonic milliseconds, unaffected by clock changes; the 32-bit count wraps after about
 * 49.7 days, so compare by unsigned difference.
 */
#include "framework/core/YSystemClock.h"

#include <sched.h>
#include <time.h>

uint32_t YGetMillisecondClock()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

void YYieldProcessor()
{
    sched_yield();
}
