// Calendar dates, times of day and date-times carried by record fields.
#pragma once

#include <cstdint>
#include <ctime>
#include <iosfwd>
#include <string>

namespace Iot {

// A calendar date. No range is validated: any values are held, formatted
// and scanned as they come.
class CDate {
public:
    CDate() = default;

    // "%04d-%02d-%02d" of year, month and day.
    std::string Format() const;
    // Scans "%04d-%02d-%02d"; members converted before the first mismatch
    // take their new values, the others keep theirs.
    void Parse(std::string text);

    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t weekday = 0; // 0 = Sunday; set only from a broken-down time
};

// A time of day.
class CTime {
public:
    CTime() = default;

    // "%02d:%02d:%02d" of hour, minute and second.
    std::string Format() const;
    // Scans "%02d:%02d:%02d" like CDate::Parse.
    void Parse(std::string text);

    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    int32_t reserved = 0;
};

inline constexpr const char* kDefaultDateTimeFormat = "%Y-%m-%d %H:%M:%S";

// A date with a time of day.
class CDateTime {
public:
    CDateTime() = default;

    void SetFromTm(const tm& t);
    // strptime with `format`; when that fails, a numeric scan of
    // "%d-%d-%d %d:%d:%d" that needs at least the three date numbers.
    // Returns false (value unchanged) when neither reads a date, and when a
    // scanned number lies outside the range of a date: beyond 32 bits, or a
    // year or month that the C library's broken-down time cannot carry
    // (year below INT_MIN + 1900, month INT_MIN). Month 13 or day 45 are
    // held as they come.
    bool Parse(std::string text, std::string format = kDefaultDateTimeFormat);
    // strftime into 255 bytes; years are written with at least four digits,
    // so the zero value gives "0000-00-00 00:00:00".
    std::string Format(std::string format = kDefaultDateTimeFormat) const;
    // The PC's local time now (thread-safe).
    static CDateTime Now();

    CDate date;
    CTime time;
};

// Stream output writes Format(); stream input reads one word (two for a
// date-time, joined by one blank) and hands it to Parse.
std::ostream& operator<<(std::ostream& os, const CDate& value);
std::istream& operator>>(std::istream& is, CDate& value);
std::ostream& operator<<(std::ostream& os, const CTime& value);
std::istream& operator>>(std::istream& is, CTime& value);
std::ostream& operator<<(std::ostream& os, const CDateTime& value);
std::istream& operator>>(std::istream& is, CDateTime& value);

} // namespace Iot
