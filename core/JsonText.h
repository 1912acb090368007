// The system's own text of a JSON value and its compact JSON writer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <json/value.h>

namespace Iot {

// The white space that the library's reader skips between tokens: blank,
// tab and the two line breaks.
inline bool IsJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The bytes of a string value as the system takes them: up to the first
// zero byte.
std::string_view JsonStringHeld(std::string_view bytes);

// Text of a scalar: integers in decimal, reals with six significant digits
// (classic locale), null as "", booleans as "true"/"false", strings as held
// up to their first zero byte. Arrays and objects throw std::runtime_error
// ("Type is not convertible to string").
std::string JsonValueAsString(const Json::Value& value);

// One compact document: no blank or line break, no trailing line feed,
// members in ascending byte order of their keys, reals with six significant
// digits (non-finite reals as null), bytes 0x80-0xFF copied unchanged.
std::string JsonWriteCompact(const Json::Value& value);

// The number of elements of the array that a JSON text holds at its top
// level, counted the way the reader takes the text apart (white space and
// comments skipped, strings with their escapes), without parsing it: 0 when
// the text holds anything but an array. Counting stops past `stopAbove`
// (the result is then stopAbove + 1). A malformed text gives the count of
// what it looks like up to where it breaks.
size_t JsonTopLevelElementCount(std::string_view text, size_t stopAbove);

// The heap that the library's reader takes for the value tree of a JSON
// text, estimated by a cheap walk over the text (white space and comments
// skipped, strings with their escapes) without parsing it: a map node for
// every element and member, a key copy for every member, a map for every
// array and object, a copy of every string. However the text nests or
// repeats, this bounds what a parse would build. The walk stops once the
// estimate passes `stopAbove` (and returns a value above it). A malformed
// text gives the estimate of what it looks like.
size_t JsonTreeBytes(std::string_view text, size_t stopAbove);

// The six-significant-digit text of a real, independent of the locale.
std::string RealText(double value);

// Pieces of JsonWriteCompact for writers that produce the same text without
// building a value first; each appends to `out`.
// A string: quoted and escaped, cut at its first zero byte, bytes 0x80-0xFF
// copied unchanged.
void AppendJsonString(std::string& out, std::string_view text);
// A real: six significant digits; null when it is not finite.
void AppendJsonReal(std::string& out, double value);

} // namespace Iot
