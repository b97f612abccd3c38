/*
 * Reads the real-time clock once and splits it into calendar fields, in local time or UTC.
 */
#include "framework/core/YDateTime.h"

#include <ctime>

YDateTime YDateTimePlatform::SystemTime(bool local)
{
    // tm_year counts from 1900, so 2024 arrives as 124; tm_mon counts from 0, so January needs the
    // added 1.
    constexpr int32_t TmBaseYear = 1900;
    // The division drops what is below a millisecond: 123456789 ns gives 123, stored as 123000
    // microseconds.
    constexpr long NanosecondsPerMillisecond = 1000000;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm parts{};
    if (local)
        localtime_r(&now.tv_sec, &parts);
    else
        gmtime_r(&now.tv_sec, &parts);
    YDateTime result;
    result.year = static_cast<int16_t>(parts.tm_year + TmBaseYear);
    result.month = static_cast<uint8_t>(parts.tm_mon + 1);
    result.day = static_cast<uint8_t>(parts.tm_mday);
    result.hour = static_cast<uint8_t>(parts.tm_hour);
    result.minute = static_cast<uint8_t>(parts.tm_min);
    result.second = static_cast<uint8_t>(parts.tm_sec);
    // Whole milliseconds, as the Windows clock gives them.
    result.microseconds = static_cast<int32_t>(now.tv_nsec / NanosecondsPerMillisecond) * 1000;
    return result;
}
