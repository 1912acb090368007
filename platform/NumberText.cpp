#include "NumberText.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace Tarn {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The shared reader: blanks, sign, then decimal digits or (with `hex`) one
// of the hex prefixes and hex digits; nothing may follow.
bool ReadInteger(std::string_view text, bool hex, int& value)
{
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= n)
        return false;

    bool isHex = false;
    if (hex) {
        if (text[i] == '$' || text[i] == 'x' || text[i] == 'X') {
            isHex = true;
            ++i;
        } else if (text[i] == '0' && i + 1 < n && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
            isHex = true;
            i += 2;
        }
        if (isHex && i >= n)
            return false;
    }

    if (isHex) {
        uint64_t number = 0;
        for (; i < n; ++i) {
            const int d = HexDigitValue(text[i]);
            if (d < 0)
                return false;
            number = number * 16 + static_cast<unsigned>(d);
            if (number > 0xFFFFFFFFull)
                return false;
        }
        uint32_t bits = static_cast<uint32_t>(number);
        if (negative)
            bits = 0u - bits;
        value = static_cast<int>(static_cast<int32_t>(bits));
        return true;
    }

    int64_t number = 0;
    for (; i < n; ++i) {
        if (!IsDigit(text[i]))
            return false;
        number = number * 10 + (text[i] - '0');
        if (number > 2147483648LL)
            return false;
    }
    if (negative)
        number = -number;
    if (number > INT32_MAX || number < INT32_MIN)
        return false;
    value = static_cast<int>(number);
    return true;
}

} // namespace

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool StrToIntStrict(std::string_view text, int& value)
{
    return ReadInteger(text, false, value);
}

bool StrToIntHex(std::string_view text, int& value)
{
    return ReadInteger(text, true, value);
}

std::string InvalidIntegerText(std::string_view text)
{
    std::string out = "'";
    out.append(text);
    out += "' is not a valid integer value";
    return out;
}

std::string FloatToStr15(double value, char decimalSeparator)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    if (value == 0)
        return "0";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::string text(buffer, result.ptr);
    const size_t e = text.find('e');
    if (e != std::string::npos) {
        std::string mantissa = text.substr(0, e);
        std::string exponent = text.substr(e + 1);
        bool negativeExponent = false;
        if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
            negativeExponent = exponent[0] == '-';
            exponent.erase(0, 1);
        }
        const size_t firstNonZero = exponent.find_first_not_of('0');
        exponent = firstNonZero == std::string::npos ? "0" : exponent.substr(firstNonZero);
        text = mantissa + "E" + (negativeExponent ? "-" : "") + exponent;
    }
    for (char& c : text) {
        if (c == '.')
            c = decimalSeparator;
    }
    return text;
}

bool StrToFloatText(std::string_view text, char decimalSeparator, double& value)
{
    size_t i = 0;
    size_t n = text.size();
    while (i < n && text[i] == ' ')
        ++i;
    while (n > i && text[n - 1] == ' ')
        --n;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::string intDigits;
    std::string fracDigits;
    while (i < n && IsDigit(text[i]))
        intDigits += text[i++];
    if (i < n && text[i] == decimalSeparator) {
        ++i;
        while (i < n && IsDigit(text[i]))
            fracDigits += text[i++];
    }
    if (intDigits.empty() && fracDigits.empty())
        return false;
    long long exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        if (i >= n || !IsDigit(text[i]))
            return false;
        for (; i < n && IsDigit(text[i]); ++i) {
            if (exponent < 100000)
                exponent = exponent * 10 + (text[i] - '0');
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != n)
        return false;

    std::string normal = intDigits.empty() ? "0" : intDigits;
    if (!fracDigits.empty()) {
        normal += '.';
        normal += fracDigits;
    }
    normal += 'e';
    normal += std::to_string(exponent);
    double number = 0;
    const auto result = std::from_chars(normal.data(), normal.data() + normal.size(), number);
    if (result.ec == std::errc::result_out_of_range) {
        // Overflow or underflow: the position of the first significant
        // digit tells which.
        const size_t firstInt = intDigits.find_first_not_of('0');
        long long position = 0;
        if (firstInt != std::string::npos) {
            position = static_cast<long long>(intDigits.size() - firstInt);
        } else {
            const size_t firstFrac = fracDigits.find_first_not_of('0');
            if (firstFrac == std::string::npos)
                position = -1000000; // all zeros
            else
                position = -static_cast<long long>(firstFrac);
        }
        if (position + exponent > 0)
            return false;
        number = 0;
    } else if (result.ec != std::errc() || result.ptr != normal.data() + normal.size()) {
        return false;
    }
    if (!std::isfinite(number))
        return false;
    value = negative ? -number : number;
    return true;
}

bool StrToSingleText(std::string_view text, char decimalSeparator, float& value)
{
    double number = 0;
    if (!StrToFloatText(text, decimalSeparator, number))
        return false;
    // Round to nearest: up to half a unit above the largest float still
    // reads as the largest float (that is how "3.40282346638529E38", the
    // 15-digit text of FLT_MAX, reads back); from there on it overflows.
    const double largest = static_cast<double>(FLT_MAX);
    const double overflow = largest + std::ldexp(1.0, 103);
    if (std::fabs(number) >= overflow)
        return false;
    if (std::fabs(number) > largest)
        number = number < 0 ? -largest : largest;
    value = static_cast<float>(number);
    return true;
}

} // namespace Tarn
