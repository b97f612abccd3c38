/*
 * Reads the system clock as local time or UTC and copies its fields into a YDateTime.
 */
#include "framework/core/YDateTime.h"

#include <windows.h>

YDateTime YDateTimePlatform::SystemTime(bool local)
{
    SYSTEMTIME now;
    if (local)
        GetLocalTime(&now);
    else
        GetSystemTime(&now);
    YDateTime result;
    result.year = static_cast<int16_t>(now.wYear);
    result.month = static_cast<uint8_t>(now.wMonth);
    result.day = static_cast<uint8_t>(now.wDay);
    result.hour = static_cast<uint8_t>(now.wHour);
    result.minute = static_cast<uint8_t>(now.wMinute);
    result.second = static_cast<uint8_t>(now.wSecond);
    // The clock gives whole milliseconds: 250 becomes 250000, so the last three digits stay 0.
    result.microseconds = static_cast<int32_t>(now.wMilliseconds) * 1000;
    return result;
}
