// The readers of the number texts, one for integers and one for reals, and
// the number texts as the windows show them. Every integer or real text of
// the client, whether the operator typed it or a host sent it, is read by
// ReadInteger or ReadReal; what differs between the callers (blanks, a
// sign, hex forms, text after the number, the range) is said by the form
// they pass. No Qt here; the windows pass the decimal separator of the
// locale they show.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Tarn {

// The blanks taken before a number.
enum class ELeadingBlanks {
    None,
    Spaces, // " " only
    WhiteSpace, // " ", "\t", "\n", "\v", "\f", "\r", as the C library's readers skip them
};

// The white space of the C library's readers in the classic locale: " ",
// "\t", "\n", "\v", "\f", "\r".
constexpr bool IsWhiteSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// What reading a number text gave.
enum class ENumberRead {
    Taken, // a number within range
    NoNumber, // no number of the form (or, where nothing may follow, text after it)
    OutOfRange, // a number of the form beyond the range
};

// The form of an integer text. The defaults are the integer that the
// operator types: blanks, an optional sign, decimal digits and nothing after
// them, within 32 bits.
struct SIntegerForm {
    ELeadingBlanks blanks = ELeadingBlanks::Spaces;
    bool sign = true; // an optional "+" or "-" before the digits
    int base = 10; // the digits: 10 or 16 (hex digits of either case)
    // The hex forms "$1F", "0x1F", "0X1F", "x1F" and "X1F" (after the sign)
    // besides decimal digits. A hex number is 32 unsigned bits carried into
    // the range by wrapping, so "$FFFFFFFF" is -1; a sign negates the bits.
    bool hexForms = false;
    // At most this many characters from the sign on, as the field width of
    // the C library's readers ("%02d"); 0: no limit.
    int width = 0;
    // Text may follow the number (the caller reads on from SIntegerRead::end);
    // otherwise the number must end the text.
    bool textAfter = false;
    int64_t min = INT32_MIN;
    int64_t max = INT32_MAX;
};

// The forms that more than one caller reads.
// The integer of a classic-locale input stream or the C library's "%d":
// white space, an optional sign, digits, then anything (range: the caller's).
inline constexpr SIntegerForm kStreamInteger{.blanks = ELeadingBlanks::WhiteSpace, .textAfter = true};

// What ReadInteger gave.
struct SIntegerRead {
    ENumberRead result = ENumberRead::NoNumber;
    // Taken: the number. OutOfRange: the nearest end of the range (so a
    // caller that saturates takes it as it is). NoNumber: 0.
    int64_t value = 0;
    // Taken or OutOfRange: the index just after the number's last digit.
    std::size_t end = 0;
};

// Reads the integer of `form` at the start of `text`. All the digits of the
// number are read (within the width) whatever their count: leading zeros
// do not count towards the range.
SIntegerRead ReadInteger(std::string_view text, const SIntegerForm& form);

// What ReadIntegerFields gave.
struct SFieldsRead {
    int count = 0; // the numbers read, from the first on (each Taken or OutOfRange)
    bool outOfRange = false; // one of them was beyond its range (held as the nearest end)
    std::size_t end = 0; // the index just after the last number read
};

// Reads integers joined by separators the way the C library's scanf reads
// "%d" fields joined by other characters of its format ("%d.%d.%d.%d",
// "%04d-%02d-%02d"): field k has the form `forms[k]` (text may follow each);
// before field k > 0 stands `separators[k - 1]` as it is, except that a
// blank there stands for the white space that the field skips, none
// included. Stops at the first field or separator that is not there; the
// numbers read go to `out` (as many as `forms`).
SFieldsRead ReadIntegerFields(std::string_view text, std::span<const SIntegerForm> forms, std::string_view separators,
                              int64_t* out);

// The form of a real text. The defaults are the real that the operator
// types: blanks before and after, an optional sign, digits with at most one
// separator (at least one digit), an optional exponent "e"/"E" with an
// optional sign and digits, and nothing else. No group separators, no
// "nan" or "inf"; an exponent mark without digits is no number.
struct SRealForm {
    ELeadingBlanks blanks = ELeadingBlanks::Spaces;
    char decimalSeparator = '.';
    bool trailingSpaces = true; // " " may follow the number (and nothing else)
    // Anything may follow the number (the caller reads on from
    // SRealRead::end); trailingSpaces then does not matter.
    bool textAfter = false;
};

// The real of a classic-locale input stream: white space, the point, then
// anything.
inline constexpr SRealForm kStreamReal{.blanks = ELeadingBlanks::WhiteSpace, .textAfter = true};

// What ReadReal gave.
template <typename T>
struct SRealRead {
    ENumberRead result = ENumberRead::NoNumber;
    // Taken: the number rounded to nearest, however many digits its text
    // has and however far its exponent reaches; a number too small for T
    // is zero of its sign. OutOfRange (the number rounds beyond the largest T):
    // the largest T of the number's sign. NoNumber: 0.
    T value = 0;
    // Taken or OutOfRange: the index just after the number.
    std::size_t end = 0;
    // Taken: the number is not zero but lies below T's normal range, so it
    // reads as zero or as a subnormal T (a reader that takes only normal
    // numbers leaves it to another).
    bool belowNormal = false;
};

// Reads the real of `form` at the start of `text` into float or double
// (rounded once, from the text).
template <typename T>
SRealRead<T> ReadReal(std::string_view text, const SRealForm& form);

extern template SRealRead<float> ReadReal<float>(std::string_view, const SRealForm&);
extern template SRealRead<double> ReadReal<double>(std::string_view, const SRealForm&);

// The operator's integer (SIntegerForm's defaults). False (and `value`
// untouched) otherwise: the empty text, a trailing blank, "1.5", "5a", "$1F".
bool StrToIntStrict(std::string_view text, int& value);

// StrToIntStrict that also takes the hex forms (SIntegerForm::hexForms).
bool StrToIntHex(std::string_view text, int& value);

// The value of one ASCII hexadecimal digit (either case); -1 for any other
// character.
int HexDigitValue(char c);

// The conversion error of a text that is no integer, in the operator's
// words: "“<text>”不是有效的整数".
std::string InvalidIntegerText(std::string_view text);

// A real in the general format with 15 significant digits: fixed notation
// while the decimal exponent lies in -4 .. 14 ("0.100000001490116",
// "123456789012345", "0.0001"), else scientific with the shortest mantissa
// and a bare exponent ("1E15", "1.5E-5", "-2.5E20"). "0" for zero, "NAN",
// "INF" and "-INF" for the values that are not finite. The point is
// replaced by `decimalSeparator`.
std::string FloatToStr15(double value, char decimalSeparator = '.');

// The operator's real (SRealForm's defaults) written with
// `decimalSeparator`. False (and `value` untouched) for any other text or a
// number beyond the range of double.
bool StrToFloatText(std::string_view text, char decimalSeparator, double& value);

// StrToFloatText into single precision: also false when the number rounds
// beyond the largest float ("4e38"). A value too small for a float reads as
// zero of its sign.
bool StrToSingleText(std::string_view text, char decimalSeparator, float& value);

} // namespace Tarn
