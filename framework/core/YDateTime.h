#pragma once

#include "framework/core/YString.h"

#include <cstdint>

// A calendar date and time of day. A plain value without validation: a
// parsed text may leave any number in any field.
// Text forms (language-neutral, 24-hour clock):
//   date "2011-05-09", time "07:05:03", time with fraction "07:05:03.250000"
//   (the microseconds unpadded), date and time "2011-05-09 07:05:03".
struct YDateTime
{
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;
    int32_t microseconds = 0;
    int16_t year = 1980;
    uint8_t month = 1;
    uint8_t day = 1;

    // The local date and time of the system clock.
    static YDateTime Now();
    // The same in coordinated universal time.
    static YDateTime NowUTC();

    // Days since 1 January of the year (1 January gives 0). Month bytes
    // below 1 count as January, above 12 as December; the day is not checked.
    int32_t DayOfYear() const;
    // Seconds since 1 January of the year 1, 00:00:00 (Gregorian rule).
    int64_t ToSeconds() const;
    int64_t ToMicroseconds() const;

    YString TimeToText(bool withFraction = false) const;
    YString DateToText() const;
    YString ToText() const;

    // Year, month and day from the date form (preset to 1980-01-01).
    void ParseDate(const YString& text);
    // Hour, minute, second and microseconds from the time form (preset to 0).
    void ParseTime(const YString& text);
    // The date and time form: surrounding blanks are ignored; without a
    // space throws "Invalid datetime format.". Parts that do not match leave
    // their remaining fields at the presets.
    static YDateTime Parse(const YString& text);
};

// "{0} days, {1} hours", "{0} hours, {1} min" or "{0} min, {1} sec" for a
// span of seconds (0 or more), the pattern translated.
YString YTimeSpanToText(int64_t seconds);

// The dotted form of an IPv4 address as stored for a socket (first octet in
// the lowest-addressed byte).
YString YAddressToText(uint32_t address);

namespace YDateTimePlatform {
// The system clock, local or universal.
YDateTime SystemTime(bool local);
} // namespace YDateTimePlatform
