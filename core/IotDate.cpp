#include "IotDate.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <istream>
#include <ostream>
#include <string_view>

#include "NumText.h"
#include "NumberText.h"

namespace Iot {

namespace {

// The broken-down time counts years from 1900 and months from 0.
constexpr long long kTmYearBase = 1900;
constexpr long long kTmMonthBase = 1;

// Whether a number fits the 32-bit member that holds it.
bool FitsInt(long long value)
{
    return value >= INT_MIN && value <= INT_MAX;
}

// The broken-down time's field for a member value that counts from `base`,
// held within int (only a value within `base` of INT_MIN is brought up to
// it; such a value is never read back through the broken-down time).
int TmField(int32_t value, long long base)
{
    const long long field = static_cast<long long>(value) - base;
    return field < INT_MIN ? INT_MIN : static_cast<int>(field);
}

// The number of a date's text as "%d" reads it, at most `width`
// characters from the sign on (0: any count), within 64 bits.
constexpr Tarn::SIntegerForm DateField(int width)
{
    Tarn::SIntegerForm form = Tarn::kStreamInteger;
    form.width = width;
    form.min = LLONG_MIN;
    form.max = LLONG_MAX;
    return form;
}

// Reads "%<w>d<sep>%02d<sep>%02d" into the three members, as sscanf does:
// each number read is stored, the first in `a`, and so on.
void ScanThree(const std::string& text, char separator, int firstWidth, int& a, int& b, int& c)
{
    const Tarn::SIntegerForm forms[] = {DateField(firstWidth), DateField(2), DateField(2)};
    const char separators[] = {separator, separator};
    int64_t numbers[3] = {};
    const int n = Tarn::ReadIntegerFields(text, forms, std::string_view(separators, 2), numbers).count;
    int* members[] = {&a, &b, &c};
    for (int k = 0; k < n; ++k)
        *members[k] = static_cast<int>(numbers[k]);
}

} // namespace

std::string CDate::Format() const
{
    detail::ClassicCLocale classic;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    return buf;
}

void CDate::Parse(std::string text)
{
    // "%04d-%02d-%02d"
    ScanThree(text, '-', 4, year, month, day);
}

std::string CTime::Format() const
{
    detail::ClassicCLocale classic;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", hour, minute, second);
    return buf;
}

void CTime::Parse(std::string text)
{
    // "%02d:%02d:%02d"
    ScanThree(text, ':', 2, hour, minute, second);
}

void CDateTime::SetFromTm(const tm& t)
{
    date.year = t.tm_year + 1900;
    date.month = t.tm_mon + 1;
    date.day = t.tm_mday;
    date.weekday = t.tm_wday;
    time.hour = t.tm_hour;
    time.minute = t.tm_min;
    time.second = t.tm_sec;
}

bool CDateTime::Parse(std::string text, std::string format)
{
    detail::ClassicCLocale classic;
    tm t{};
    if (strptime(text.c_str(), format.c_str(), &t) == nullptr) {
        // Scanned wide, so that no number is cut to fit; a number outside
        // the range of a date (what the 32-bit members and the broken-down
        // time can carry) makes the text invalid.
        // "%lld-%lld-%lld %lld:%lld:%lld", a number beyond 64 bits held as
        // the nearest end.
        const Tarn::SIntegerForm field = DateField(0);
        const Tarn::SIntegerForm forms[] = {field, field, field, field, field, field};
        int64_t numbers[6] = {};
        if (Tarn::ReadIntegerFields(text, forms, "-- ::", numbers).count < 3)
            return false;
        const long long y = numbers[0], mo = numbers[1], d = numbers[2], h = numbers[3], mi = numbers[4],
                        s = numbers[5];
        if (!FitsInt(y) || !FitsInt(y - kTmYearBase) || !FitsInt(mo) || !FitsInt(mo - kTmMonthBase) || !FitsInt(d) ||
            !FitsInt(h) || !FitsInt(mi) || !FitsInt(s))
            return false;
        t = tm{};
        t.tm_year = static_cast<int>(y - kTmYearBase);
        t.tm_mon = static_cast<int>(mo - kTmMonthBase);
        t.tm_mday = static_cast<int>(d);
        t.tm_hour = static_cast<int>(h);
        t.tm_min = static_cast<int>(mi);
        t.tm_sec = static_cast<int>(s);
    }
    SetFromTm(t);
    return true;
}

std::string CDateTime::Format(std::string format) const
{
    detail::ClassicCLocale classic;
    // The C library writes a year below 1000 with fewer digits; the system's
    // texts always carry at least four, so %Y is written here ("0000" for the
    // zero value), and %m with it (what strftime writes for any month that
    // it can be given), and the rest is left to strftime.
    std::string fmt;
    fmt.reserve(format.size() + 8);
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == 'Y' || format[i + 1] == 'm') {
                char number[16];
                if (format[i + 1] == 'Y')
                    std::snprintf(number, sizeof number, "%04d", date.year);
                else
                    std::snprintf(number, sizeof number, "%02d", date.month);
                fmt += number;
            } else {
                fmt += format[i];
                fmt += format[i + 1];
            }
            ++i;
        } else {
            fmt += format[i];
        }
    }
    tm t{};
    t.tm_year = TmField(date.year, kTmYearBase);
    t.tm_mon = TmField(date.month, kTmMonthBase);
    t.tm_mday = date.day;
    t.tm_hour = time.hour;
    t.tm_min = time.minute;
    t.tm_sec = time.second;
    char buf[255];
    size_t n = std::strftime(buf, sizeof buf, fmt.c_str(), &t);
    // n is 0 for an empty result or when the text would not fit.
    return std::string(buf, n);
}

CDateTime CDateTime::Now()
{
    time_t now = ::time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    CDateTime value;
    value.SetFromTm(local);
    return value;
}

namespace {
std::string ReadWord(std::istream& is)
{
    std::string word;
    is >> word;
    return word;
}
} // namespace

std::ostream& operator<<(std::ostream& os, const CDate& value)
{
    return os << value.Format();
}
std::istream& operator>>(std::istream& is, CDate& value)
{
    value.Parse(ReadWord(is));
    return is;
}
std::ostream& operator<<(std::ostream& os, const CTime& value)
{
    return os << value.Format();
}
std::istream& operator>>(std::istream& is, CTime& value)
{
    value.Parse(ReadWord(is));
    return is;
}
std::ostream& operator<<(std::ostream& os, const CDateTime& value)
{
    return os << value.Format();
}
std::istream& operator>>(std::istream& is, CDateTime& value)
{
    std::string first = ReadWord(is);
    std::string second = ReadWord(is);
    value.Parse(first + " " + second);
    return is;
}

} // namespace Iot
