#include "IotDate.h"

#include <cstdio>
#include <cstring>
#include <istream>
#include <ostream>

#include "NumText.h"

namespace Iot {

std::string CDate::Format() const {
    detail::ClassicCLocale classic;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    return buf;
}

void CDate::Parse(std::string text) {
    detail::ClassicCLocale classic;
    std::sscanf(text.c_str(), "%04d-%02d-%02d", &year, &month, &day);
}

std::string CTime::Format() const {
    detail::ClassicCLocale classic;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", hour, minute, second);
    return buf;
}

void CTime::Parse(std::string text) {
    detail::ClassicCLocale classic;
    std::sscanf(text.c_str(), "%02d:%02d:%02d", &hour, &minute, &second);
}

void CDateTime::SetFromTm(const tm& t) {
    date.year = t.tm_year + 1900;
    date.month = t.tm_mon + 1;
    date.day = t.tm_mday;
    date.weekday = t.tm_wday;
    time.hour = t.tm_hour;
    time.minute = t.tm_min;
    time.second = t.tm_sec;
}

bool CDateTime::Parse(std::string text, std::string format) {
    detail::ClassicCLocale classic;
    tm t{};
    if (strptime(text.c_str(), format.c_str(), &t) == nullptr) {
        int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
        int n = std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s);
        if (n < 3) return false;
        t = tm{};
        t.tm_year = y - 1900;
        t.tm_mon = mo - 1;
        t.tm_mday = d;
        t.tm_hour = h;
        t.tm_min = mi;
        t.tm_sec = s;
    }
    SetFromTm(t);
    return true;
}

std::string CDateTime::Format(std::string format) const {
    detail::ClassicCLocale classic;
    // The C library writes a year below 1000 with fewer digits; the system's
    // texts always carry at least four, so %Y is written here ("0000" for the
    // zero value) and the rest is left to strftime.
    std::string fmt;
    fmt.reserve(format.size() + 8);
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == 'Y') {
                char y[16];
                std::snprintf(y, sizeof y, "%04d", date.year);
                fmt += y;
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
    t.tm_year = date.year - 1900;
    t.tm_mon = date.month - 1;
    t.tm_mday = date.day;
    t.tm_hour = time.hour;
    t.tm_min = time.minute;
    t.tm_sec = time.second;
    char buf[255];
    size_t n = std::strftime(buf, sizeof buf, fmt.c_str(), &t);
    // n is 0 for an empty result or when the text would not fit.
    return std::string(buf, n);
}

CDateTime CDateTime::Now() {
    time_t now = ::time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    CDateTime value;
    value.SetFromTm(local);
    return value;
}

namespace {
std::string ReadWord(std::istream& is) {
    std::string word;
    is >> word;
    return word;
}
} // namespace

std::ostream& operator<<(std::ostream& os, const CDate& value) { return os << value.Format(); }
std::istream& operator>>(std::istream& is, CDate& value) {
    value.Parse(ReadWord(is));
    return is;
}
std::ostream& operator<<(std::ostream& os, const CTime& value) { return os << value.Format(); }
std::istream& operator>>(std::istream& is, CTime& value) {
    value.Parse(ReadWord(is));
    return is;
}
std::ostream& operator<<(std::ostream& os, const CDateTime& value) { return os << value.Format(); }
std::istream& operator>>(std::istream& is, CDateTime& value) {
    std::string first = ReadWord(is);
    std::string second = ReadWord(is);
    value.Parse(first + " " + second);
    return is;
}

} // namespace Iot
