// JSON text as the system reads and writes it, beside the library's reader:
// - the text of a scalar value (JsonValueAsString) and the compact writer
//   (JsonWriteCompact), with its pieces for writers that build no value;
// - the lexical rules that every walk over a text shares: the white space
//   and the comments between tokens, the reader's tokens, the end of a
//   string token and its escapes, the number forms that the reader takes;
// - the heap model: what the library's reader takes on the heap for each
//   value of the tree it builds (JsonValueTreeBytes, JsonTreeMemberBytes);
// - the walker (JsonMeasure) that measures an answer before it is parsed,
//   as the reader reads it: the elements of its top-level array, the
//   estimate of its value tree and the depth of its first value, by which
//   the client bounds an answer. The flat list reader (JsonFlatList.h) adds
//   up the same estimate, value by value, as it reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <json/value.h>

#include "ConversionError.h"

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
// up to their first zero byte. Arrays and objects throw a CConversionError
// (ConversionError.h) that names `member`, the member that holds the value.
std::string JsonValueAsString(const Json::Value& value, const std::string& member = {});

// One compact document: no blank or line break, no trailing line feed,
// members in ascending byte order of their keys, reals with six significant
// digits (non-finite reals as null), bytes 0x80-0xFF copied unchanged.
std::string JsonWriteCompact(const Json::Value& value);

// The end of a comment that starts at `p`, as the library's reader skips
// it between tokens: just past the first "*/" after a "/*", or at the line
// break (or the end of the text) that ends a "//" comment. A "/*" that is
// never closed runs to the end of the text, `closed` then false (the
// reader fails there). Null when no comment starts at p.
const char* JsonCommentEnd(const char* p, const char* end, bool& closed);

// The closing quote of a string token whose opening quote stands just
// before `p`, found as the library's reader finds it (a backslash takes the
// character after it along): the first quote that an odd run of
// backslashes does not precede. Null when the text ends first.
const char* JsonStringClose(const char* p, const char* end);

// The tokens into which the library's reader takes a text apart.
enum class EJsonToken {
    ObjectBegin,
    ObjectEnd,
    ArrayBegin,
    ArrayEnd,
    String,
    Number,
    True,
    False,
    Null,
    Comma,
    Colon,
    Comment,
    End, // the end of the text, or a zero byte within it
    // Anything else: a byte that begins no token, a word cut short (its
    // first letter alone), a '/' that begins no comment (with the byte after
    // it), a string or a "/*" comment that the text ends before.
    Error,
};

struct SJsonToken {
    EJsonToken type;
    const char* start; // its first byte, after the blanks before it
};

// The token at `p`, after the blanks before it, as the library's reader
// takes it apart; `p` moves just past it, as far as the reader moves.
SJsonToken JsonReadToken(const char*& p, const char* end);

// Decodes the bytes of a string token between its quotes, [p, end), as the
// library's reader does, into `out` (or only checks them, when it is null);
// false where the reader reports an error. A \u escape of a high surrogate
// takes the next six bytes, which must be another \u escape, as its pair,
// whatever that one holds; any other \u escape, a low surrogate alone
// included, stands for its own point. `decodedLength`, when given, takes
// the length of the decoded bytes (also when `out` is null).
bool JsonDecodeString(const char* p, const char* end, std::string* out, size_t* decodedLength = nullptr);

// The end of the number token that starts at p (a digit or "-"), as the
// reader takes it apart: digits, then a point and digits, then "e" or "E",
// a sign and digits, each part optional and its digits possibly none.
const char* JsonNumberEnd(const char* p, const char* end);

// A number token that is "-" or digits, with or without a "-" before them
// ("-" alone is 0), as the reader decodes it: `magnitude` without the
// sign. False for any other token and for one beyond 64 bits (beyond 2^63
// when negative), which the reader decodes as a real.
bool JsonIntegerToken(std::string_view token, bool& negative, uint64_t& magnitude);

// Whether the reader takes a number token: as an integer, or as a real that
// a classic-locale input stream reads whole and that does not round beyond
// the largest real.
bool JsonNumberTaken(std::string_view token);

// The heap that the library's reader takes for its value tree, rounded the
// way the C library's allocator hands out blocks.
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

// The heap of one value of the tree, without the values it holds: a node
// when it is an element of an array (`element`), a map when it is an array
// or an object, a copy when it is a string (`stringLength`: its bytes as
// decoded, with a length prefix); a number or a literal takes nothing of
// its own. `first` is the value's first character. The value of an
// object's member lives in the member's node (JsonTreeMemberBytes).
constexpr size_t JsonValueTreeBytes(bool element, char first, size_t stringLength = 0)
{
    size_t bytes = element ? detail::kTreeNode : 0;
    if (first == '"')
        bytes += detail::HeapBlock(stringLength + 5); // with a length prefix
    else if (first == '[' || first == '{')
        bytes += detail::HeapBlock(48);
    return bytes;
}

// The heap of one member of an object, besides its value's own: a node and
// a copy of the name (`nameLength` bytes as decoded) in the node's key. A
// member of a name that its object holds already takes none: its value
// replaces the one held.
constexpr size_t JsonTreeMemberBytes(size_t nameLength)
{
    return detail::kTreeNode + detail::HeapBlock(nameLength + 1);
}

// The deepest level at which the library's reader takes a value: the
// outermost value of a text is at level 1, and each array or object puts
// its elements and members one level below its own. The reader throws for
// a value deeper than this (its own fixed stack limit); the client refuses
// such a text by this constant before the reader is reached.
constexpr size_t kMaxJsonDepth = 1000;

// Three measures of a JSON text, taken in one cheap walk over it that takes
// it apart exactly as the library's reader does (its tokens, its
// leniencies and the place where it fails), without building anything:
// - elements: the number of elements that the reader puts into the array
//   that the text holds at its top level (an element is put in before its
//   value is read, so one whose value breaks counts); 0 when the text holds
//   anything but an array. The walk stops once it passes `maxElements` (the
//   result is then maxElements + 1).
// - treeBytes: the heap that the library's reader takes for the text's
//   value tree, the sum of the pieces above for every value and member of
//   the tree it builds; a member of a name that its object holds already
//   replaces that one's value, and what the value held, in the tree (the
//   node and the name count once). Whatever follows the text's first value
//   is not read and builds nothing. The walk first counts every member
//   (an estimate never below the tree's, which takes no memory per
//   member); only when that estimate passes `maxTreeBytes` (or `exact` is
//   asked for) does it count the tree exactly, keeping the names of the
//   objects it walks through. So treeBytes is above maxTreeBytes exactly
//   when the tree is: the tree's own figure when counted exactly, else the
//   estimate. Past the bound the exact count goes on to the end (a later
//   member may replace what a bigger one held), the estimate stops once
//   the element count is known too.
// - depth: the deepest level (as kMaxJsonDepth counts them) at which the
//   reader reads a value; the walk stops past kMaxJsonDepth, where the
//   reader throws.
// - taken: the reader takes the text (its first value whole), as far as a
//   walk that no bound stopped tells.
// A text that the reader refuses gives the measures of what the reader
// took of it before it failed.
struct SJsonMeasure {
    size_t elements = 0;
    size_t treeBytes = 0;
    size_t depth = 0;
    bool taken = false;
};
SJsonMeasure JsonMeasure(std::string_view text, size_t maxElements, size_t maxTreeBytes, bool exact = false);

// The six-significant-digit text of a real, independent of the locale.
std::string RealText(double value);

// Pieces of JsonWriteCompact for writers that produce the same text without
// building a value first; each appends to `out`.
// A string: quoted and escaped, cut at its first zero byte, bytes 0x80-0xFF
// copied unchanged.
void AppendJsonString(std::string& out, std::string_view text);
// The size of what AppendJsonString appends for `text`.
size_t JsonStringSize(std::string_view text);
// A real: six significant digits; null when it is not finite.
void AppendJsonReal(std::string& out, double value);

} // namespace Iot
