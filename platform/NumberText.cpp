#include "NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace Tarn {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsBlank(char c, ELeadingBlanks blanks)
{
    switch (blanks) {
    case ELeadingBlanks::None:
        return false;
    case ELeadingBlanks::Spaces:
        return c == ' ';
    case ELeadingBlanks::WhiteSpace:
        return IsWhiteSpace(c);
    }
    return false;
}

std::size_t SkipBlanks(std::string_view text, ELeadingBlanks blanks)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i], blanks))
        ++i;
    return i;
}

// The value of `c` as a digit of `base`, or -1.
int DigitValue(char c, int base)
{
    const int d = HexDigitValue(c);
    return d < base ? d : -1;
}

// The length of a hex prefix at `i` ("$", "x", "X", "0x", "0X"), or 0.
std::size_t HexPrefixLength(std::string_view text, std::size_t i)
{
    if (i >= text.size())
        return 0;
    if (text[i] == '$' || text[i] == 'x' || text[i] == 'X')
        return 1;
    if (text[i] == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X'))
        return 2;
    return 0;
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

SIntegerRead ReadInteger(std::string_view text, const SIntegerForm& form)
{
    SIntegerRead read;
    std::size_t i = SkipBlanks(text, form.blanks);
    // The characters the width allows from here on.
    const std::size_t limit =
        form.width > 0 ? std::min(text.size(), i + static_cast<std::size_t>(form.width)) : text.size();
    bool negative = false;
    if (form.sign && i < limit && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = form.base;
    bool hex = false;
    if (form.hexForms) {
        const std::size_t prefix = HexPrefixLength(text.substr(0, limit), i);
        if (prefix > 0) {
            hex = true;
            base = 16;
            i += prefix;
        }
    }

    // The magnitude, held up to just past the largest the range can take.
    const uint64_t largest = hex ? 0xFFFFFFFFull
        : negative               ? (form.min < 0 ? 0ull - static_cast<uint64_t>(form.min) : 0ull)
                                 : (form.max > 0 ? static_cast<uint64_t>(form.max) : 0ull);
    uint64_t magnitude = 0;
    bool beyond = false;
    const std::size_t first = i;
    for (int d; i < limit && (d = DigitValue(text[i], base)) >= 0; ++i) {
        if (beyond)
            continue;
        const uint64_t next = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(d);
        if (magnitude > (UINT64_MAX - static_cast<unsigned>(d)) / static_cast<unsigned>(base) || next > largest)
            beyond = true;
        else
            magnitude = next;
    }
    if (i == first || (!form.textAfter && i != text.size()))
        return read;
    read.end = i;

    if (beyond) {
        // Past the range's end on the number's side (a negative number when
        // the range has none is past its start), or a hex number past 32 bits.
        read.result = ENumberRead::OutOfRange;
        read.value = negative ? form.min : form.max;
        return read;
    }
    int64_t value = 0;
    if (hex) {
        uint32_t bits = static_cast<uint32_t>(magnitude);
        if (negative)
            bits = 0u - bits;
        value = static_cast<int32_t>(bits);
    } else {
        value = negative ? static_cast<int64_t>(0ull - magnitude) : static_cast<int64_t>(magnitude);
    }
    if (value < form.min || value > form.max) {
        read.result = ENumberRead::OutOfRange;
        read.value = value < form.min ? form.min : form.max;
        return read;
    }
    read.result = ENumberRead::Taken;
    read.value = value;
    return read;
}

SFieldsRead ReadIntegerFields(std::string_view text, std::span<const SIntegerForm> forms, std::string_view separators,
                              int64_t* out)
{
    SFieldsRead fields;
    std::size_t i = 0;
    for (std::size_t k = 0; k < forms.size(); ++k) {
        // A blank separator needs nothing: the field skips white space.
        if (k > 0 && separators[k - 1] != ' ') {
            if (i >= text.size() || text[i] != separators[k - 1])
                break;
            ++i;
        }
        SIntegerForm form = forms[k];
        form.textAfter = true;
        const SIntegerRead read = ReadInteger(text.substr(i), form);
        if (read.result == ENumberRead::NoNumber)
            break;
        fields.outOfRange = fields.outOfRange || read.result == ENumberRead::OutOfRange;
        out[k] = read.value;
        i += read.end;
        fields.end = i;
        ++fields.count;
    }
    return fields;
}

namespace {

// The parts of a real text as it is written.
struct SRealText {
    bool negative = false;
    std::string_view intDigits;
    std::string_view fracDigits;
    // The exponent after "e"/"E", held at kExponentHeld once beyond it: no
    // text is long enough for its digits to bring such an exponent back
    // within any type's range.
    long long exponent = 0;
    std::size_t end = 0; // just after the number
};
constexpr long long kExponentHeld = 100000000000000000;

std::size_t SkipDigits(std::string_view text, std::size_t i)
{
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    return i;
}

// The digits of an exponent from `i` on (one at least), held at
// kExponentHeld; the index after them, or npos when there is no digit.
std::size_t ReadExponentDigits(std::string_view text, std::size_t i, long long& exponent)
{
    if (i >= text.size() || !IsDigit(text[i]))
        return std::string_view::npos;
    for (; i < text.size() && IsDigit(text[i]); ++i)
        exponent = std::min(exponent * 10 + (text[i] - '0'), kExponentHeld);
    return i;
}

// The real of `form` at the start of `text`, taken apart; false when the
// text holds none (or, where nothing may follow, has text after it).
bool ScanReal(std::string_view text, const SRealForm& form, SRealText& real)
{
    const std::size_t n = text.size();
    std::size_t i = SkipBlanks(text, form.blanks);
    if (i < n && (text[i] == '-' || text[i] == '+')) {
        real.negative = text[i] == '-';
        ++i;
    }
    const std::size_t intStart = i;
    i = SkipDigits(text, i);
    real.intDigits = text.substr(intStart, i - intStart);
    if (i < n && text[i] == form.decimalSeparator) {
        const std::size_t fracStart = ++i;
        i = SkipDigits(text, i);
        real.fracDigits = text.substr(fracStart, i - fracStart);
    }
    if (real.intDigits.empty() && real.fracDigits.empty())
        return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        i = ReadExponentDigits(text, i, real.exponent);
        if (i == std::string_view::npos)
            return false;
        if (negativeExponent)
            real.exponent = -real.exponent;
    }
    real.end = i;
    if (!form.textAfter) {
        while (form.trailingSpaces && i < n && text[i] == ' ')
            ++i;
        if (i != n)
            return false;
    }
    return true;
}

// A real as 0.<digits> x 10^exponent, its digits from the first
// significant one to the last; no digits for zero.
struct SSignificand {
    std::string digits;
    long long exponent = 0;
};

SSignificand Significand(const SRealText& real)
{
    SSignificand s;
    const std::size_t firstInt = real.intDigits.find_first_not_of('0');
    if (firstInt != std::string_view::npos) {
        s.digits.assign(real.intDigits.substr(firstInt));
        s.digits.append(real.fracDigits);
        s.exponent = static_cast<long long>(real.intDigits.size() - firstInt);
    } else {
        const std::size_t firstFrac = real.fracDigits.find_first_not_of('0');
        if (firstFrac == std::string_view::npos)
            return s;
        s.digits.assign(real.fracDigits.substr(firstFrac));
        s.exponent = -static_cast<long long>(firstFrac);
    }
    s.digits.erase(s.digits.find_last_not_of('0') + 1);
    // Both terms lie far within kExponentHeld of zero or the exponent is
    // held: the sum keeps the side it lies on.
    s.exponent += real.exponent;
    return s;
}

// The magnitude of a significand in T: Taken (zero for one too small for
// T) or OutOfRange.
template <typename T>
ENumberRead ConvertSignificand(const SSignificand& s, T& number)
{
    // Beyond these the number is far outside T's range on either side.
    constexpr long long kFar = 1000;
    number = 0;
    if (s.digits.empty() || s.exponent < -kFar)
        return ENumberRead::Taken;
    if (s.exponent > kFar)
        return ENumberRead::OutOfRange;
    std::string normal = "0.";
    normal += s.digits;
    normal += 'e';
    normal += std::to_string(s.exponent);
    const auto result = std::from_chars(normal.data(), normal.data() + normal.size(), number);
    if (result.ec == std::errc::result_out_of_range) {
        // 0.<digits> is at least 0.1: a number beyond T lies above it when
        // the exponent is positive, and below it otherwise.
        number = 0;
        return s.exponent > 0 ? ENumberRead::OutOfRange : ENumberRead::Taken;
    }
    if (result.ec != std::errc() || !std::isfinite(number))
        return ENumberRead::OutOfRange;
    return ENumberRead::Taken;
}

} // namespace

template <typename T>
SRealRead<T> ReadReal(std::string_view text, const SRealForm& form)
{
    SRealRead<T> read;
    SRealText real;
    if (!ScanReal(text, form, real))
        return read;
    T number = 0;
    const SSignificand significand = Significand(real);
    read.result = ConvertSignificand(significand, number);
    read.end = real.end;
    if (read.result == ENumberRead::OutOfRange)
        number = std::numeric_limits<T>::max();
    else
        read.belowNormal = !significand.digits.empty() && number < std::numeric_limits<T>::min();
    read.value = real.negative ? -number : number;
    return read;
}

template SRealRead<float> ReadReal<float>(std::string_view, const SRealForm&);
template SRealRead<double> ReadReal<double>(std::string_view, const SRealForm&);

bool StrToIntStrict(std::string_view text, int& value)
{
    const SIntegerRead read = ReadInteger(text, SIntegerForm{});
    if (read.result != ENumberRead::Taken)
        return false;
    value = static_cast<int>(read.value);
    return true;
}

bool StrToIntHex(std::string_view text, int& value)
{
    const SIntegerRead read = ReadInteger(text, SIntegerForm{.hexForms = true});
    if (read.result != ENumberRead::Taken)
        return false;
    value = static_cast<int>(read.value);
    return true;
}

std::string InvalidIntegerText(std::string_view text)
{
    std::string out = "\u201c";
    out.append(text);
    out += "\u201d\u4e0d\u662f\u6709\u6548\u7684\u6574\u6570";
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
    const SRealRead<double> read = ReadReal<double>(text, SRealForm{.decimalSeparator = decimalSeparator});
    if (read.result != ENumberRead::Taken)
        return false;
    value = read.value;
    return true;
}

bool StrToSingleText(std::string_view text, char decimalSeparator, float& value)
{
    const SRealRead<float> read = ReadReal<float>(text, SRealForm{.decimalSeparator = decimalSeparator});
    if (read.result != ENumberRead::Taken)
        return false;
    value = read.value;
    return true;
}

} // namespace Tarn
