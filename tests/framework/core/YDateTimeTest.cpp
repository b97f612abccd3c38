/*
 * Checks the date and time value in both directions: fields to text and text to fields, then
 * fields to day numbers, seconds and microseconds. Times count from 0001-01-01, and a default
 * value is 1980-01-01 00:00:00. The last tests cover two separate formatters, one for time spans
 * and one for network addresses.
 */
#include "framework/core/YAccentFolding.h"
#include "framework/core/YDateTime.h"
#include "framework/core/YException.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string Text(const YString& s)
{
    std::string text;
    for (int32_t i = 0; i < s.Length(); ++i)
        text.push_back(static_cast<char>(s.UnitAt(i)));
    return text;
}

// Sets the fields directly without a range check, so tests can also build dates such as month 0 or
// month 13.
YDateTime Make(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int micro = 0)
{
    YDateTime d;
    d.year = static_cast<int16_t>(year);
    d.month = static_cast<uint8_t>(month);
    d.day = static_cast<uint8_t>(day);
    d.hour = static_cast<uint8_t>(hour);
    d.minute = static_cast<uint8_t>(minute);
    d.second = static_cast<uint8_t>(second);
    d.microseconds = micro;
    return d;
}

void ExpectFields(const YDateTime& d, int year, int month, int day, int hour, int minute, int second, int micro)
{
    EXPECT_EQ(d.year, year);
    EXPECT_EQ(d.month, month);
    EXPECT_EQ(d.day, day);
    EXPECT_EQ(d.hour, hour);
    EXPECT_EQ(d.minute, minute);
    EXPECT_EQ(d.second, second);
    EXPECT_EQ(d.microseconds, micro);
}

TEST(YDateTime, TextForms)
{
    EXPECT_EQ(Text(YDateTime().ToText()), "1980-01-01 00:00:00");
    EXPECT_EQ(Text(Make(2011, 5, 9, 7, 5, 3).ToText()), "2011-05-09 07:05:03");
    EXPECT_EQ(Text(Make(2011, 5, 9, 12, 5, 9, 250000).TimeToText(true)), "12:05:09.250000");
    EXPECT_EQ(Text(Make(2011, 5, 9, 12, 5, 9, 250000).TimeToText(false)), "12:05:09");
    EXPECT_EQ(Text(Make(33, 12, 31).DateToText()), "0033-12-31");
}

TEST(YDateTime, Parse)
{
    ExpectFields(YDateTime::Parse("2011-05-09 07:05:03"), 2011, 5, 9, 7, 5, 3, 0);
    ExpectFields(YDateTime::Parse("  2011-05-09 07:05:03\n"), 2011, 5, 9, 7, 5, 3, 0);
    ExpectFields(YDateTime::Parse("2011-05-09 12:30"), 2011, 5, 9, 12, 30, 0, 0);
    ExpectFields(YDateTime::Parse("2011-05-09 12:30:15.250000"), 2011, 5, 9, 12, 30, 15, 250000);
    // Only the split into a date and a time part is required: words without digits still parse,
    // giving year 0 and month and day 1. A date alone or blank text throws.
    ExpectFields(YDateTime::Parse("abc def"), 0, 1, 1, 0, 0, 0, 0);
    for (const char* bad : {"2011-05-09", "", "   \t"}) {
        try {
            YDateTime::Parse(bad);
            FAIL() << bad;
        } catch (const YException& e) {
            EXPECT_EQ(YStringUtil::Compare(e.Message(), "Invalid datetime format."), 0);
            EXPECT_EQ(e.Code(), 0u);
        }
    }
    YDateTime round = Make(1999, 12, 31, 23, 59, 58);
    ExpectFields(YDateTime::Parse(round.ToText()), 1999, 12, 31, 23, 59, 58, 0);
}

TEST(YDateTime, DayOfYearAndSeconds)
{
    // The day number starts at 0: 31 days of January plus 29 of February give 60 in the leap year
    // 2000. 1900 is not a leap year, hence 59.
    EXPECT_EQ(Make(2000, 3, 1).DayOfYear(), 60);
    EXPECT_EQ(Make(1900, 3, 1).DayOfYear(), 59);
    EXPECT_EQ(Make(2011, 12, 31).DayOfYear(), 364);
    // Months out of range are tolerated: month 0 counts like January, and month 13 like December,
    // which starts after 334 days.
    EXPECT_EQ(Make(2011, 0, 5).DayOfYear(), 4);
    EXPECT_EQ(Make(2011, 13, 1).DayOfYear(), 334);
    // Year 0 is treated as a common year, although 0 is divisible by 400.
    EXPECT_EQ(Make(0, 3, 1).DayOfYear(), 59);
    EXPECT_EQ(Make(1, 1, 1).ToSeconds(), 0);
    EXPECT_EQ(YDateTime().ToSeconds(), 62451129600LL);
    // 62451129600 / 86400 = 722814 whole days from 0001-01-01 to 1980-01-01.
    EXPECT_EQ(YDateTime().ToSeconds() / 86400, 722814);
    EXPECT_EQ(Make(1980, 1, 1, 0, 0, 1, 5).ToMicroseconds(), 62451129601000005LL);
    EXPECT_EQ(Make(1980, 1, 2).ToSeconds() - YDateTime().ToSeconds(), 86400);
}

TEST(YDateTime, NowIsPlausible)
{
    YDateTime local = YDateTime::Now();
    YDateTime utc = YDateTime::NowUTC();
    EXPECT_GE(utc.year, 2020);
    EXPECT_GE(local.month, 1);
    EXPECT_LE(local.month, 12);
    // The clock is read in whole milliseconds, so the last three digits of the microseconds are 0.
    EXPECT_EQ(utc.microseconds % 1000, 0);
    // Local time is within a day of universal time.
    EXPECT_LE(std::llabs(local.ToSeconds() - utc.ToSeconds()), 86400);
}

TEST(YTimeSpanToText, Ranges)
{
    struct Case
    {
        int64_t seconds;
        const char* text;
    };
    // Two units are shown, chosen by size, and the smaller rest is cut off: 90061 is 86400 + 3600
    // + 61, and the 61 seconds vanish. The words stay plural even for 1.
    const Case cases[] = {{0, "0 min, 0 sec"},       {59, "0 min, 59 sec"},        {61, "1 min, 1 sec"},
                          {3600, "1 hours, 0 min"}, {3661, "1 hours, 1 min"},       {86399, "23 hours, 59 min"},
                          {90061, "1 days, 1 hours"}, {86400 * 400, "400 days, 0 hours"}};
    for (const Case& c : cases)
        EXPECT_EQ(Text(YTimeSpanToText(c.seconds)), c.text) << c.seconds;
}

TEST(YAddressToText, OctetsInNetworkOrder)
{
    const uint8_t octets[4] = {10, 0, 0, 1};
    uint32_t address;
    // Copying the octets keeps their order in memory on any host, where a shifted integer constant
    // would depend on the byte order.
    std::memcpy(&address, octets, 4);
    EXPECT_EQ(Text(YAddressToText(address)), "10.0.0.1");
    const uint8_t other[4] = {192, 168, 1, 20};
    std::memcpy(&address, other, 4);
    EXPECT_EQ(Text(YAddressToText(address)), "192.168.1.20");
}

} // namespace
