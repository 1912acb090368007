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

// The closing quote of a string token whose opening quote stands just
// before `p`, found as the library's reader finds it (a backslash takes the
// character after it along): the first quote that an odd run of
// backslashes does not precede. Null when the text ends first.
const char* JsonStringClose(const char* p, const char* end);

// The heap that the library's reader takes for pieces of its value tree,
// rounded the way the C library's allocator hands out blocks: a node for
// each element of an array; a node and a copy of the name for each member;
// a map for each array and object; a copy of each string value (`length`:
// the bytes between its quotes, escapes as written).
namespace detail {
// A heap block: 8 bytes of the allocator's own, 16-byte steps, 32 at least.
constexpr size_t HeapBlock(size_t bytes)
{
    const size_t rounded = (bytes + 8 + 15) / 16 * 16;
    return rounded < 32 ? 32 : rounded;
}
// A tree node holds the key and the value.
constexpr size_t kTreeNode = HeapBlock(32 + 16 + sizeof(Json::Value));
} // namespace detail
constexpr size_t JsonTreeElementBytes()
{
    return detail::kTreeNode;
}
constexpr size_t JsonTreeMemberBytes(size_t nameLength)
{
    return detail::kTreeNode + detail::HeapBlock(nameLength + 1); // the name is copied into the node's key
}
constexpr size_t JsonTreeContainerBytes()
{
    return detail::HeapBlock(48);
}
constexpr size_t JsonTreeStringBytes(size_t length)
{
    return detail::HeapBlock(length + 5); // with a length prefix
}

// Two measures of a JSON text, taken in one cheap walk over it without
// parsing it (white space and comments skipped, strings with their
// escapes):
// - elements: the number of elements of the array that the text holds at
//   its top level, counted the way the reader takes the text apart; 0 when
//   the text holds anything but an array. The walk stops once it passes
//   `maxElements` (the result is then maxElements + 1).
// - treeBytes: the heap that the library's reader takes for the text's
//   value tree, from the pieces above. However the text nests or repeats,
//   this bounds what a parse would build. Once it passes `maxTreeBytes` it
//   only has to be above it: the walk then stops as soon as the element
//   count is known too.
// A malformed text gives the measures of what it looks like up to where it
// breaks.
struct SJsonMeasure {
    size_t elements = 0;
    size_t treeBytes = 0;
};
SJsonMeasure JsonMeasure(std::string_view text, size_t maxElements, size_t maxTreeBytes);

// JsonMeasure's element count alone (past `stopAbove` the result is
// stopAbove + 1).
size_t JsonTopLevelElementCount(std::string_view text, size_t stopAbove);

// JsonMeasure's tree estimate alone: the walk stops once the estimate
// passes `stopAbove` (and returns a value above it).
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
