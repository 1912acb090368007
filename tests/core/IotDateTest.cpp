/*
 * Checks how dates, times and the pair of both are written, parsed, filled from a tm and streamed,
 * mostly by comparing Format() text. Parsing starts from objects that already hold values, so an
 * expected text shows what was read and also what was left alone. A date or a time parsed by
 * itself keeps the fields it could not read, while the pair is either accepted as a whole or
 * returns false unchanged.
 */
#include <climits>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "IotDate.h"

using Iot::CDate;
using Iot::CDateTime;
using Iot::CTime;

namespace {

// Assigns the fields directly, with no range check, so tests can build values such as month 13 or
// INT_MIN. weekday and reserved keep their defaults.
CDateTime Make(int y, int mo, int d, int h, int mi, int s)
{
    CDateTime v;
    v.date.year = y;
    v.date.month = mo;
    v.date.day = d;
    v.time.hour = h;
    v.time.minute = mi;
    v.time.second = s;
    return v;
}

TEST(Dates, Formats)
{
    CDate date;
    CTime time;
    CDateTime zero;
    EXPECT_EQ(date.Format(), "0000-00-00");
    EXPECT_EQ(time.Format(), "00:00:00");
    EXPECT_EQ(zero.Format(), "0000-00-00 00:00:00");
    date.year = 2014;
    date.month = 2;
    date.day = 14;
    time.hour = 8;
    time.minute = 5;
    EXPECT_EQ(date.Format(), "2014-02-14");
    EXPECT_EQ(time.Format(), "08:05:00");
    EXPECT_EQ(Make(2013, 11, 5, 9, 5, 7).Format(), "2013-11-05 09:05:07");
    // The widths are minimums and nothing is normalised: month 13 stays 13, and year 12345 takes
    // five digits.
    EXPECT_EQ(Make(2014, 13, 45, 0, 0, 0).Format(), "2014-13-45 00:00:00");
    EXPECT_EQ(Make(12345, 1, 2, 3, 4, 5).Format(), "12345-01-02 03:04:05");
    // The %% must be consumed as a pair. Replacing %Y wherever it occurs would turn %%Y into
    // %2014.
    EXPECT_EQ(Make(2014, 2, 14, 8, 5, 0).Format("%d/%m/%Y %%Y"), "14/02/2014 %Y");
    EXPECT_EQ(Make(2014, 2, 14, 8, 5, 0).Format(""), "");
    EXPECT_EQ(Make(2014, 2, 14, 8, 5, 0).Format(std::string(300, 'x')), ""); // does not fit
}

TEST(Dates, DateAndTimeParse)
{
    struct Case {
        const char* text;
        const char* date; // after parsing into 1999-09-09
        const char* time; // after parsing into 11:22:33
    };
    // Each text goes through both parsers. From 2014-2-14 the time takes two digits, 20, as its
    // hour, finds no colon and keeps 22:33. From 20140214 the date takes four digits as its year,
    // finds no dash and keeps 09-09.
    const Case cases[] = {
        {"2014-2-14", "2014-02-14", "20:22:33"}, {"20140214", "2014-09-09", "20:22:33"},
        {"letters", "1999-09-09", "11:22:33"},   {"", "1999-09-09", "11:22:33"},
        {"08:30", "0008-09-09", "08:30:33"},     {"2014-02-14T10:00", "2014-02-14", "20:22:33"},
    };
    for (const auto& c : cases) {
        CDate d;
        d.year = 1999;
        d.month = 9;
        d.day = 9;
        d.Parse(c.text);
        EXPECT_EQ(d.Format(), c.date) << c.text;
        CTime t;
        t.hour = 11;
        t.minute = 22;
        t.second = 33;
        t.reserved = 4;
        t.Parse(c.text);
        EXPECT_EQ(t.Format(), c.time) << c.text;
        EXPECT_EQ(t.reserved, 4);
    }
}

TEST(Dates, DateTimeParse)
{
    struct Case {
        const char* text;
        bool ok;
        const char* after; // starting from 2000-01-01 01:02:03
    };
    // A date without a time resets the time to midnight instead of keeping 01:02:03. Month 13 and
    // day 45 pass, so acceptance does not mean that the date exists.
    const Case cases[] = {
        {"2014-02-14 14:48:40", true, "2014-02-14 14:48:40"},
        {"2014-02-14 14:48:40 trailing", true, "2014-02-14 14:48:40"},
        {"2014-02-14", true, "2014-02-14 00:00:00"},
        {"2014-02-14 ", true, "2014-02-14 00:00:00"},
        {"2014-13-45 10:00:00", true, "2014-13-45 10:00:00"},
        {"2014-13-45\t10:00:00", true, "2014-13-45 10:00:00"}, // any white space between date and time
        {"14:48:40", false, "2000-01-01 01:02:03"},
        {"2014/02/14 10:00:00", false, "2000-01-01 01:02:03"},
        {"", false, "2000-01-01 01:02:03"},
        {" ", false, "2000-01-01 01:02:03"},
    };
    for (const auto& c : cases) {
        CDateTime v = Make(2000, 1, 1, 1, 2, 3);
        v.time.reserved = 7;
        EXPECT_EQ(v.Parse(c.text), c.ok) << c.text;
        EXPECT_EQ(v.Format(), c.after) << c.text;
        EXPECT_EQ(v.time.reserved, 7);
    }
    CDateTime friday;
    ASSERT_TRUE(friday.Parse("2014-02-14 14:48:40"));
    // The text names no weekday, so Parse has to work it out; 5 is Friday, counting from Sunday as
    // 0.
    EXPECT_EQ(friday.date.weekday, 5);
}

// A host's numbers may be anything: those that a date cannot carry make the
// text invalid (before, the year and month offsets overflowed).
TEST(Dates, DateTimeParseRefusesNumbersOutsideADate)
{
    struct Case {
        const char* text;
        bool ok;
        const char* after; // starting from 2000-01-01 01:02:03
    };
    // The limits come from the offsets: -2147481748 - 1900 is exactly INT_MIN, and month
    // -2147483647 - 1 is too, so one less in either is refused. Day 4294967297 is 2^32 + 1, which
    // would pass as day 1 if it were cut to 32 bits.
    const Case cases[] = {
        {"-2147483648-01-01 00:00:00", false, "2000-01-01 01:02:03"},
        {"2147483648-01-01 00:00:00", false, "2000-01-01 01:02:03"}, // beyond 32 bits
        {"99999999999999999999-01-01", false, "2000-01-01 01:02:03"}, // beyond 64 bits
        {"2014--2147483648-01 00:00:00", false, "2000-01-01 01:02:03"}, // month
        {"2014-01-01 2147483648:00:00", false, "2000-01-01 01:02:03"}, // hour
        {"2014-01-4294967297", false, "2000-01-01 01:02:03"}, // day
        {"-2147481749-01-01 00:00:00", false, "2000-01-01 01:02:03"}, // year - 1900 below INT_MIN
        // The edges that a date can still carry, held as they come.
        {"-2147481748-01-01 00:00:00", true, "-2147481748-01-01 00:00:00"},
        {"2147483647-2147483647-2147483647 2147483647:0:0", true, "2147483647-2147483647-2147483647 2147483647:00:00"},
        {"2014--2147483647-01", true, "2014--2147483647-01 00:00:00"},
    };
    for (const auto& c : cases) {
        CDateTime v = Make(2000, 1, 1, 1, 2, 3);
        EXPECT_EQ(v.Parse(c.text), c.ok) << c.text;
        EXPECT_EQ(v.Format(), c.after) << c.text;
    }
}

TEST(Dates, FormatWritesAnyNumbersWithoutOverflow)
{
    EXPECT_EQ(Make(INT_MIN, INT_MIN, 1, 0, 0, 0).Format(), "-2147483648--2147483648-01 00:00:00");
    EXPECT_EQ(Make(INT_MIN, 1, 1, 0, 0, 0).Format("%m/%Y"), "01/-2147483648");
    EXPECT_EQ(Make(INT_MAX, INT_MAX, INT_MAX, 1, 2, 3).Format(), "2147483647-2147483647-2147483647 01:02:03");
    // The first dash separates and the second is the sign. The sign counts towards the width of
    // two, so -5 gets no zero.
    EXPECT_EQ(Make(2014, -5, 1, 0, 0, 0).Format(), "2014--5-01 00:00:00");
}

TEST(Dates, SetFromTmAndNow)
{
    tm t{};
    // A tm counts years from 1900 and months from 0, so 114 and 1 mean February 2014.
    t.tm_year = 114;
    t.tm_mon = 1;
    t.tm_mday = 14;
    t.tm_wday = 5;
    t.tm_hour = 14;
    t.tm_min = 48;
    t.tm_sec = 40;
    CDateTime v;
    v.time.reserved = 9;
    v.SetFromTm(t);
    EXPECT_EQ(v.Format(), "2014-02-14 14:48:40");
    EXPECT_EQ(v.date.weekday, 5);
    EXPECT_EQ(v.time.reserved, 9);

    CDateTime now = CDateTime::Now();
    // Only bounds can be checked here, and the test needs a machine clock set to 2020 or later.
    EXPECT_GE(now.date.year, 2020);
    EXPECT_GE(now.date.month, 1);
    EXPECT_LE(now.date.month, 12);
    EXPECT_LE(now.time.hour, 23);
}

TEST(Dates, Streams)
{
    std::istringstream in("2014-02-14 14:48:40 rest");
    CDateTime v;
    in >> v;
    EXPECT_EQ(v.Format(), "2014-02-14 14:48:40");
    std::string rest;
    in >> rest;
    EXPECT_EQ(rest, "rest");

    std::istringstream dateOnly("2014-02-14");
    CDateTime w = Make(2000, 1, 1, 1, 2, 3);
    dateOnly >> w;
    EXPECT_EQ(w.Format(), "2014-02-14 00:00:00");
    // Looking for the time word hits the end of the input and sets failbit, yet w has already
    // taken the date. A failed stream therefore does not mean an unchanged value.
    EXPECT_TRUE(dateOnly.fail());

    std::istringstream word("  2014-02-14T10:00 x");
    CDate d;
    word >> d;
    EXPECT_EQ(d.Format(), "2014-02-14");

    std::ostringstream out;
    CTime t;
    t.hour = 8;
    t.minute = 30;
    out << d << '|' << t << '|' << CDateTime();
    EXPECT_EQ(out.str(), "2014-02-14|08:30:00|0000-00-00 00:00:00");
}

} // namespace
