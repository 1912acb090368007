// The windows' number texts: the strict readers and the writers of
// integers and reals, and the id in a "[id] name" text.
#pragma once

#include <QChar>
#include <QString>
#include <stdexcept>

#include "ScopedSeam.h"

// The conversion error of the strict readers (a text that is no 32-bit
// integer).
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The strict integer conversion of a window's text: leading blanks, an
// optional sign, decimal digits and nothing else, within 32 bits. Throws
// EConvertError ("“<text>”不是有效的整数") otherwise; a
// handler under RunGuarded then shows that text and stops.
int StrToInt(const QString& text);
// StrToInt without the exception: false (and `value` untouched) for a text
// that is no such integer.
bool TryStrToInt(const QString& text, int& value);
// StrToInt that also takes "$1F", "0x1F" and "x1F" (32 unsigned bits).
int StrToIntWithHex(const QString& text);
// The decimal text of an integer (no grouping).
QString IntToStr(long long value);

// True when every character of `text` is an ASCII digit, 0 to 9 (so for
// an empty text too): what a digits-only field takes.
bool AllAsciiDigits(const QString& text);

// The decimal separator of the system locale (the one the operator reads
// and types numbers with).
QChar SystemDecimalSeparator();
// For tests: SystemDecimalSeparator() answers `separator` instead of the
// system locale's (a comma or a point); a null QChar restores the system's.
// Returns the previous override.
QChar SetDecimalSeparatorOverride(QChar separator);
using CScopedDecimalSeparator = Tarn::CScopedSeam<&SetDecimalSeparatorOverride>;
// A real with 15 significant digits, written with the system's decimal
// separator (0.1f shows as "0.100000001490116").
QString FloatToStr(double value);
// Reads a single-precision real typed with the system's decimal separator
// (no group separators, no NaN or infinity, within the float range).
// False and `value` untouched otherwise.
bool TryStrToSingle(const QString& text, float& value);

// The integer between the first "[" and the first "]" of a text such as
// "[12] 温度"; 0 when either bracket is missing. Throws EConvertError when
// the text between them is no 32-bit integer (empty, letters, out of
// range, "]" before "["). The windows do not read their combo boxes with
// it: an id combo keeps each item's id as the item's data (ComboId).
int ParseBracketId(const QString& text);
