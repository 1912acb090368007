// Locale-independent number text helpers shared by the core's sources.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <clocale>
#include <cstdint>
#include <locale.h>
#include <string>
#include <string_view>
#include <type_traits>

namespace Iot::detail {

inline bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// What a scan of a number text gave: the number (taken), no number at all,
// or a number beyond the range of the type asked for.
enum class ScanResult { Taken, NoNumber, OutOfRange };

// Reads an integer the way a classic-locale input stream does: leading white
// space, an optional sign, one or more digits; the rest of the text is
// ignored. `out` is untouched unless the result is Taken.
template <typename T>
ScanResult ScanInteger(std::string_view text, T& out)
{
    static_assert(std::is_integral_v<T> && std::is_signed_v<T>);
    const char* p = text.data();
    const char* end = p + text.size();
    while (p != end && IsSpace(*p))
        ++p;
    if (p == end)
        return ScanResult::NoNumber;
    const char* numStart = p;
    if (*p == '+') {
        ++p;
        numStart = p;
    } else if (*p == '-') {
        ++p;
    }
    if (p == end || *p < '0' || *p > '9')
        return ScanResult::NoNumber;
    T value{};
    auto [ptr, ec] = std::from_chars(numStart, end, value);
    if (ec == std::errc::result_out_of_range)
        return ScanResult::OutOfRange;
    if (ec != std::errc())
        return ScanResult::NoNumber;
    out = value;
    return ScanResult::Taken;
}

// Reads a real the way a classic-locale input stream does: leading white
// space, optional sign, digits with an optional point and fraction (at least
// one digit), an optional exponent; the rest is ignored. `out` is untouched
// unless the result is Taken: NoNumber for a malformed number, OutOfRange for
// one too large for T (one too small for T reads as zero).
template <typename T>
ScanResult ScanReal(std::string_view text, T& out)
{
    static_assert(std::is_floating_point_v<T>);
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && IsSpace(text[i]))
        ++i;
    std::string buf;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-')
            buf.push_back('-');
        ++i;
    }
    size_t digits = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
        buf.push_back(text[i++]);
        ++digits;
    }
    if (i < n && text[i] == '.') {
        buf.push_back(text[i++]);
        while (i < n && text[i] >= '0' && text[i] <= '9') {
            buf.push_back(text[i++]);
            ++digits;
        }
    }
    if (digits == 0)
        return ScanResult::NoNumber;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        // A stream takes the exponent mark and fails when no digit follows.
        buf.push_back('e');
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            buf.push_back(text[i++]);
        size_t expDigits = 0;
        while (i < n && text[i] >= '0' && text[i] <= '9') {
            buf.push_back(text[i++]);
            ++expDigits;
        }
        if (expDigits == 0)
            return ScanResult::NoNumber;
    }
    const char* first = buf.data();
    const char* last = first + buf.size();
    T value{};
    auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range && ptr == last) {
        // Too large for T fails; too small is read as a stream reads it, as
        // zero (or the nearest tiny value), never as a failure.
        long double wide = 0;
        auto [wptr, wec] = std::from_chars(first, last, wide, std::chars_format::general);
        bool tiny;
        if (wec == std::errc() && wptr == last) {
            tiny = wide < 1 && wide > -1;
        } else {
            // Beyond even the widest type: tiny when the exponent is negative.
            const char* mark = std::find(first, last, 'e');
            tiny = mark != last && mark + 1 != last && mark[1] == '-';
            wide = 0;
        }
        if (!tiny)
            return ScanResult::OutOfRange;
        value = std::copysign(static_cast<T>(wide), buf[0] == '-' ? T(-1) : T(1));
        out = value;
        return ScanResult::Taken;
    }
    if (ec == std::errc::result_out_of_range)
        return ScanResult::OutOfRange;
    if (ec != std::errc() || ptr != last)
        return ScanResult::NoNumber;
    out = value;
    return ScanResult::Taken;
}

template <typename T>
void AppendInteger(std::string& out, T value)
{
    char buf[24];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, ptr);
}

// Makes the calling thread use the classic C locale for the C library's
// formatted input and output while the guard lives.
class ClassicCLocale {
public:
    ClassicCLocale()
    {
        static const locale_t classic = newlocale(LC_ALL_MASK, "C", locale_t(0));
        previous_ = uselocale(classic);
    }
    ~ClassicCLocale() { uselocale(previous_); }
    ClassicCLocale(const ClassicCLocale&) = delete;
    ClassicCLocale& operator=(const ClassicCLocale&) = delete;

private:
    locale_t previous_;
};

} // namespace Iot::detail
