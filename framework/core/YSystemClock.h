#pragma once

#include <cstdint>

// The system millisecond clock: wraps around after about 49.7 days, so
// callers compare readings by unsigned difference. Monotonic on every target.
uint32_t YGetMillisecondClock();

// Gives the rest of the calling thread's time slice to another ready thread.
void YYieldProcessor();
