// Number texts as the windows read and show them: the strict integer
// conversion (with and without the hex forms), its error text, and reals
// shown with 15 significant digits in the general format. No Qt here; the
// windows pass the decimal separator of the locale they show.
#pragma once

#include <string>
#include <string_view>

namespace Tarn {

// Leading blanks, an optional sign, decimal digits and nothing after them,
// within 32 bits. False (and `value` untouched) otherwise: the empty text,
// a trailing blank, "1.5", "5a", "$1F".
bool StrToIntStrict(std::string_view text, int& value);

// StrToIntStrict that also takes the hex forms "$1F", "0x1F", "0X1F", "x1F"
// and "X1F" (after the optional sign). A hex number is read as 32 unsigned
// bits, so "$FFFFFFFF" is -1; a sign then negates it.
bool StrToIntHex(std::string_view text, int& value);

// The value of one ASCII hexadecimal digit (either case); -1 for any other
// character.
int HexDigitValue(char c);

// The conversion error of a text that is no integer:
// "'<text>' is not a valid integer value".
std::string InvalidIntegerText(std::string_view text);

// A real in the general format with 15 significant digits: fixed notation
// while the decimal exponent lies in -4 .. 14 ("0.100000001490116",
// "123456789012345", "0.0001"), else scientific with the shortest mantissa
// and a bare exponent ("1E15", "1.5E-5", "-2.5E20"). "0" for zero, "NAN",
// "INF" and "-INF" for the values that are not finite. The point is
// replaced by `decimalSeparator`.
std::string FloatToStr15(double value, char decimalSeparator = '.');

// Reads a real written with `decimalSeparator`: leading and trailing
// blanks, an optional sign, digits with at most one separator (at least one
// digit), an optional exponent "e"/"E" with optional sign and digits. No
// group separators, no "nan"/"inf". False (and `value` untouched) for any
// other text or a result that is not finite.
bool StrToFloatText(std::string_view text, char decimalSeparator, double& value);

// StrToFloatText into single precision, rounded to nearest: also false when
// the value rounds beyond the largest float ("4e38"). A value too small for
// a float reads as zero of its sign.
bool StrToSingleText(std::string_view text, char decimalSeparator, float& value);

} // namespace Tarn
