/*
 * Reads a millisecond clock, which wraps to 0 after about 49.7 days, and yields the processor.
 */
#include "framework/core/YSystemClock.h"

#include <windows.h>
#include <mmsystem.h>

uint32_t YGetMillisecondClock()
{
    return timeGetTime();
}

void YYieldProcessor()
{
    SwitchToThread();
}
