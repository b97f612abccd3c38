/*
 * Reads the clock, counts days and seconds, and converts dates, times, time spans and IPv4
 * addresses to text. Parsing and printing share the same patterns, so changing one changes both
 * directions. Parse splits its text at the first space and leaves the halves to ParseDate and
 * ParseTime. The numeric conversions build on each other, from DayOfYear through ToSeconds to
 * ToMicroseconds.
 */
#include "framework/core/YDateTime.h"

#include "framework/core/YException.h"
#include "framework/core/YFormat.h"
#include "framework/core/YStringUtilities.h"
#include "framework/core/YTranslate.h"

#include <cstring>

namespace {

constexpr const char* DatePattern = "{0:04}-{1:02}-{2:02}";
constexpr const char* TimePattern = "{0:02}:{1:02}:{2:02}";
constexpr const char* TimeFractionPattern = "{0:02}:{1:02}:{2:02}.{3}";
constexpr int64_t SecondsPerDay = 86400;
constexpr int64_t SecondsPerHour = 3600;
constexpr int64_t SecondsPerMinute = 60;
constexpr int64_t MicrosecondsPerSecond = 1000000;

// Days before each month, indexed by month - 1; the leap table is one higher from March on.
constexpr int32_t CommonDays[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr int32_t LeapDays[12] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};

bool IsLeapYear(int32_t year)
{
    return year > 0 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int32_t Signed(uint8_t byte)
{
    // The calculations read the byte fields as signed: 255 counts as -1.
    return static_cast<int8_t>(byte);
}

} // namespace

YDateTime YDateTime::Now()
{
    return YDateTimePlatform::SystemTime(true);
}

YDateTime YDateTime::NowUTC()
{
    return YDateTimePlatform::SystemTime(false);
}

int32_t YDateTime::DayOfYear() const
{
    int32_t m = Signed(month);
    // Any byte is possible here, and the clamp keeps the table index within 0..11.
    m = m < 1 ? 1 : (m > 12 ? 12 : m);
    const int32_t* before = IsLeapYear(year) ? LeapDays : CommonDays;
    // For 1 March 2012 this is 60 + 1 - 1 = 60, in a common year 59.
    return before[m - 1] + Signed(day) - 1;
}

int64_t YDateTime::ToSeconds() const
{
    // Counts the full years before this one, each 365 days plus the leap days among them. Year 1
    // gives p = 0, so 2 January of year 1 is 1 day or 86400 seconds.
    int64_t p = static_cast<int64_t>(year) - 1;
    int64_t days = DayOfYear() + 365 * p + p / 4 - p / 100 + p / 400;
    return days * SecondsPerDay + Signed(hour) * SecondsPerHour + Signed(minute) * SecondsPerMinute + Signed(second);
}

int64_t YDateTime::ToMicroseconds() const
{
    return ToSeconds() * MicrosecondsPerSecond + microseconds;
}

YString YDateTime::TimeToText(bool withFraction) const
{
    YFormat format(withFraction ? TimeFractionPattern : TimePattern);
    format.ArgInt64(hour).ArgInt64(minute).ArgInt64(second);
    // The fraction is a plain count without leading zeros: 500 microseconds are written as ".500".
    if (withFraction)
        format.ArgInt64(microseconds);
    return format.GetString();
}

YString YDateTime::DateToText() const
{
    return YFormat(DatePattern).ArgInt64(year).ArgInt64(month).ArgInt64(day).GetString();
}

YString YDateTime::ToText() const
{
    YString text = DateToText();
    text.AppendLiteral(" ");
    text.Append(TimeToText(false));
    return text;
}

void YDateTime::ParseDate(const YString& text)
{
    // Set before scanning, because the scanner leaves fields it does not reach as they are.
    year = 1980;
    month = 1;
    day = 1;
    YFormatScanner(DatePattern, text).ArgShort(year).ArgByte(month).ArgByte(day);
}

void YDateTime::ParseTime(const YString& text)
{
    hour = 0;
    minute = 0;
    second = 0;
    microseconds = 0;
    YFormatScanner(TimeFractionPattern, text).ArgByte(hour).ArgByte(minute).ArgByte(second).ArgInt(microseconds);
}

YDateTime YDateTime::Parse(const YString& text)
{
    // Trim changes its argument, so it works on a copy. After it, a date followed only by blanks
    // has no space left and throws.
    YString work = text;
    YString::Trim(work);
    int32_t space = work.Find(u' ', 0);
    if (space < 0)
        YThrow("Invalid datetime format.");
    YDateTime date;
    date.ParseDate(work.Mid(0, space));
    // A second object, since each parser fills only its half; the halves are merged below.
    YDateTime time;
    time.ParseTime(work.Mid(space + 1, work.Length() - space - 1));
    YDateTime result;
    result.year = date.year;
    result.month = date.month;
    result.day = date.day;
    result.hour = time.hour;
    result.minute = time.minute;
    result.second = time.second;
    result.microseconds = time.microseconds;
    return result;
}

YString YTimeSpanToText(int64_t s)
{
    // Only the two largest units are shown and the rest is dropped: 93784 seconds are 1 day, 2
    // hours, 3 minutes and 4 seconds, shown as 1 and 2.
    int64_t days = s / SecondsPerDay;
    if (days > 0)
        return YFormat(YTranslate("{0} days, {1} hours"))
            .ArgInt64(days)
            .ArgInt64((s - days * SecondsPerDay) / SecondsPerHour)
            .GetString();
    int64_t hours = s / SecondsPerHour;
    if (hours > 0)
        return YFormat(YTranslate("{0} hours, {1} min"))
            .ArgInt64(hours)
            .ArgInt64((s - hours * SecondsPerHour) / SecondsPerMinute)
            .GetString();
    // Spans under an hour end here, even 0, which gives 0 minutes and 0 seconds.
    return YFormat(YTranslate("{0} min, {1} sec"))
        .ArgInt64(s / SecondsPerMinute)
        .ArgInt64(s - (s / SecondsPerMinute) * SecondsPerMinute)
        .GetString();
}

YString YAddressToText(uint32_t address)
{
    uint8_t octets[4];
    // Copying the bytes keeps their order in memory, so the result does not depend on the
    // machine's byte order as shifts would.
    std::memcpy(octets, &address, sizeof(octets));
    return YFormat("{0}.{1}.{2}.{3}")
        .ArgUInt64(octets[0])
        .ArgUInt64(octets[1])
        .ArgUInt64(octets[2])
        .ArgUInt64(octets[3])
        .GetString();
}
