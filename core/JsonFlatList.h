// A reader for the usual shape of a list answer: an array whose elements
// are objects of scalar members (or null), and of a record answer: one such
// object. It takes such a text apart in one pass, without the library's
// value tree, as the library's reader (Json::Reader, its default features)
// takes it apart, leniencies included, and decodes every value exactly as
// that reader does. A member that the records do not read may hold any
// value, arrays and objects of any depth included: it is checked as the
// reader checks it and counted in the bounds, but passed over without being
// built. What the reader does not read (whatever follows the text's value)
// builds nothing and is passed over. The few texts that this pass does not
// take are left to that reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include <json/value.h>

namespace Iot {

// One member of an object: its name and its value, decoded as the library's
// reader decodes them. A member read in place of another of the same name
// replaces it, as in the reader's tree: FindLast gives the one that counts.
struct SJsonFlatMember {
    std::string_view name;
    Json::ValueType type = Json::nullValue; // null, int, uint, real, string or boolean
    Json::LargestInt integer = 0; // intValue
    Json::LargestUInt unsignedInteger = 0; // uintValue
    double real = 0; // realValue
    bool boolean = false; // booleanValue
    std::string_view text; // stringValue: the bytes, escapes decoded

    // The value the reader's tree holds for this member.
    Json::Value AsValue() const;
};

// The last member named `name` among `count` members, or null.
const SJsonFlatMember* FindLastMember(const SJsonFlatMember* members, size_t count, std::string_view name);

// Called once per element, in order, with the members of an object; a null
// element has none, as an empty object. The members live until it returns.
using TJsonFlatElement = std::function<void(const SJsonFlatMember* members, size_t count)>;

// Whether the records read a member of this name (as decoded). A member of
// another name is passed over when its value is an array or an object.
// Empty: every member is read, so such a value leaves the text to the
// library's reader.
using TJsonFlatReads = std::function<bool(std::string_view name)>;

// Told, after 16 elements and each time the elements read double, how many
// more elements the rest of the text is likely to hold (at the mean size
// of those read so far, never beyond the element bound): a list makes room
// for them at once.
using TJsonFlatRoom = std::function<void(size_t more)>;

// The bounds of one read: at most maxElements elements, and at most
// maxTreeBytes for the value tree that the library's reader would build for
// the text (JsonMeasure's estimate, added up as the text is read).
struct SJsonFlatLimits {
    size_t maxElements = SIZE_MAX;
    size_t maxTreeBytes = SIZE_MAX;
};

enum class EJsonFlatRead {
    Read, // the whole text had the shape below and was read within the bounds
    TooManyElements, // an element began past maxElements, with the shape unbroken before it
    // Another shape, or the estimate of the tree passed its bound: the
    // library's way, after JsonMeasure, gives the text its result.
    LibraryWay,
};

// Reads `text` in one pass when it is an array of objects and nulls whose
// member values are strings, numbers, true, false or null, as the library's
// reader takes it:
// - blanks, tabs, line breaks and comments ("/* */", "//" to the end of the
//   line) wherever that reader skips them (comments neither between a
//   member's name and its colon nor in an array that holds nothing else),
//   a comment that never closes failing as there;
// - strings with any escapes that the reader decodes (\uXXXX and its
//   surrogate pairs included), any bytes between the escapes;
// - numbers in the reader's lenient form ("-", "01", "1.", "-.5", "1.e3"),
//   as it decodes them: integers within 64 bits, else reals, a real that
//   rounds beyond the largest double refused;
// - after a comment that follows a member's value, any one token of the
//   reader's in place of the comma (JsonReadToken: a bracket or a brace,
//   which opens and closes nothing there, a '/' that begins no comment
//   with the byte after it, a byte that begins no token...), and a '}'
//   after a comma that follows a member of the empty name;
// - anything after the array, which is not read but counted in the tree's
//   estimate as JsonMeasure counts it.
// A member that `reads` says no record reads may instead hold arrays and
// objects of such values, nested down to kMaxJsonDepth (JsonText.h): those
// are passed over. Any other value in place of the array (which a list
// reads as no element) is passed over the same way. The elements are
// counted and the tree estimated as they are read, passed-over values
// included. Elements before the place where the shape breaks, or a bound is
// passed, have been handed on already: a caller that gets anything but
// Read undoes them. An exception that `element`, `room` or `reads` throws
// (a record that cannot take a value), or that the read meets itself, ends
// the read with LibraryWay: the library's way gives that failure its own
// result.
EJsonFlatRead ReadJsonFlatArray(std::string_view text, const SJsonFlatLimits& limits, const TJsonFlatElement& element,
                                const TJsonFlatRoom& room = {}, const TJsonFlatReads& reads = {});

// Reads `text` in one pass when it is one object of the shape that an
// element of ReadJsonFlatArray has (null is not taken), within the tree's
// bound, with what ReadJsonFlatArray takes around and after it: Read, after
// `element` was called once with its members; otherwise LibraryWay,
// `element` not called or, as in ReadJsonFlatArray, an exception caught.
EJsonFlatRead ReadJsonFlatObject(std::string_view text, const SJsonFlatLimits& limits,
                                 const TJsonFlatElement& element, const TJsonFlatReads& reads);

// Without bounds; whether the text was read.
bool ReadJsonFlatArray(std::string_view text, const TJsonFlatElement& element);

} // namespace Iot
