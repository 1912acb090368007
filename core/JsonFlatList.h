// A reader for the usual shape of a list answer: an array whose elements
// are objects of scalar members (or null), and of a record answer: one such
// object. It takes such a text apart in one pass, without the library's
// value tree, as the library's reader (Json::Reader, its default features)
// takes it apart, leniencies included, and decodes every value exactly as
// that reader does. A member that the records do not read may hold any
// value, arrays and objects of any depth included: it is checked as the
// reader checks it and counted in the bounds, but passed over without being
// built or kept. A member that holds a list of records (an array of such
// objects) is read in the same pass, for the record that holds it. A member
// read again replaces the one read before, as in the reader's tree. What the reader does not read (whatever follows the
// text's value) builds nothing and is passed over. The few texts that this
// pass does not take are left to that reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include <json/value.h>

namespace Iot {

class IJsonFlatNested;
class IObject;

// One member of an object that a record reads: its name and its value,
// decoded as the library's reader decodes them. An object's members are
// handed on once per name, the value the last one given of that name (as
// the reader's tree holds it).
struct SJsonFlatMember {
    std::string_view name;
    // null, int, uint, real, string or boolean; array or object for a value
    // that was passed over (and is not held), which a record that reads a
    // text or a number cannot take.
    Json::ValueType type = Json::nullValue;
    Json::LargestInt integer = 0; // intValue
    Json::LargestUInt unsignedInteger = 0; // uintValue
    double real = 0; // realValue
    bool boolean = false; // booleanValue
    std::string_view text; // stringValue: the bytes, escapes decoded
    // arrayValue read in the pass as a list of records (IJsonFlatNested),
    // which holds them until the record takes them; null for any other.
    IJsonFlatNested* nested = nullptr;

    // The value the reader's tree holds for this member; an empty array or
    // object for one that was passed over.
    Json::Value AsValue() const;
};

// The member named `name` among `count` members, or null.
const SJsonFlatMember* FindLastMember(const SJsonFlatMember* members, size_t count, std::string_view name);

// Called once per element, in order, with the members of an object; a null
// element has none, as an empty object. The members live until it returns.
using TJsonFlatElement = std::function<void(const SJsonFlatMember* members, size_t count)>;

// How the records read a member of a name (as decoded).
enum class EJsonFlatUse {
    Unread, // no record reads it: passed over, whatever it holds
    // Read as a text, a number or a literal: an array or an object there is
    // passed over and handed on as such (a record cannot take it).
    Scalar,
    // Read whatever it holds (a nested record or list): an array or an
    // object there leaves the text to the library's reader, but where a
    // list reader takes it (TJsonFlatNested).
    Whole,
};
// Empty: every member is read whole.
using TJsonFlatReads = std::function<EJsonFlatUse(std::string_view name)>;

// A member read whole that holds a list of records (a record's list
// field). When its value is an array whose elements are objects of the
// shape that an element of ReadJsonFlatArray has, or nulls, or other values
// (which end the list as FromJson of a list ends it), the pass reads the
// elements into records held here, and the record that the member belongs
// to takes them (HandTo) where FromJson would read that array. An object
// there is passed over (a list reads it as no element). A reader keeps
// what ends its list until HandTo: none of its calls but HandTo throws,
// but for no memory to make room (Room), as TJsonFlatRoom may.
class IJsonFlatNested {
public:
    virtual ~IJsonFlatNested() = default;
    // How the list's records read a member of their own: a member that they
    // read whole leaves the text to the library's reader.
    virtual EJsonFlatUse MemberUse(std::string_view name) const = 0;
    // A value of the member begins: what was held is dropped (a member
    // given again replaces the one before).
    virtual void Begin() = 0;
    // The next element: an object's members, or none for null. The members
    // live until it returns.
    virtual void Element(const SJsonFlatMember* members, size_t count) = 0;
    // The next element, the `number`th (from 1), is neither an object nor
    // null.
    virtual void NotAnObject(size_t number) = 0;
    // Told, after 16 elements and each time the elements read double, how
    // many more the array is likely to hold (as TJsonFlatRoom, never beyond
    // what the tree's bound leaves room for): room for them at once.
    virtual void Room(size_t more) = 0;
    // Appends the records read to `field` (the list that the member's
    // record holds, of the type that made this reader) as FromJson of the
    // array appends them, and throws what FromJson would throw there.
    virtual void HandTo(IObject& field) = 0;

protected:
    IJsonFlatNested() = default;
    IJsonFlatNested(const IJsonFlatNested&) = default;
    IJsonFlatNested& operator=(const IJsonFlatNested&) = default;
};
// The list reader of a member that `reads` says is read whole, or null: the
// member's arrays and objects are then left to the library's reader. Empty:
// null for every member.
using TJsonFlatNested = std::function<IJsonFlatNested*(std::string_view name)>;

// Told, after 16 elements and each time the elements read double, how many
// more elements the rest of the text is likely to hold (at the mean size
// of those read so far, never beyond the element bound): a list makes room
// for them at once.
using TJsonFlatRoom = std::function<void(size_t more)>;

// The bounds of one read: at most maxElements elements, and at most
// maxTreeBytes for the value tree that the library's reader would build for
// the text (as JsonMeasure counts it).
struct SJsonFlatLimits {
    size_t maxElements = SIZE_MAX;
    size_t maxTreeBytes = SIZE_MAX;
};

enum class EJsonFlatRead {
    Read, // the whole text had the shape below and was read within the bounds
    // The text holds more than maxElements elements: an element began past
    // the bound with the shape unbroken before it, or the walk that the
    // library's way takes (JsonMeasure) counts more.
    TooManyElements,
    // Within the element bound, the library's tree of the text passes
    // maxTreeBytes (JsonMeasure, counted exactly).
    TreeTooLarge,
    // Another shape: the library's way, after JsonMeasure, gives the text
    // its result.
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
// - anything after the array, which the reader does not read: it is
//   neither read nor counted.
// A member that `reads` says no record reads may instead hold arrays and
// objects of such values, nested down to kMaxJsonDepth (JsonText.h): those
// are passed over, and so is any value of such a member, without being
// kept. A member read as a scalar (EJsonFlatUse::Scalar) that holds an
// array or an object is passed over too, and handed on as one; a member
// read whole for which `nested` gives a list reader is read into that
// reader (IJsonFlatNested) and handed on with it. Any other
// value in place of the array (which a list reads as no element) is passed
// over the same way. The elements are counted and the tree estimated as
// they are read, passed-over values included, every member counted (an
// estimate never below the tree's); should that estimate pass the tree's
// bound, JsonMeasure counts the tree exactly (a member given again
// replacing the one before) and decides. Elements before the place where
// the shape breaks, or a bound is passed, have been handed on already: a
// caller that gets anything but Read undoes them.
//
// An element that is neither an object nor null, or an exception that
// `element`, `room` or `reads` throws (a record that cannot take a value),
// or that the read meets itself, ends the read where the library's way
// would end it, without the library: when the walk of that way
// (JsonMeasure) finds the text past a bound, with that bound's result;
// when it finds the text nested too deep or one that the reader refuses,
// with LibraryWay; otherwise the exception leaves (for an element that is
// no object, the CConversionError that FromJson of a list throws).
EJsonFlatRead ReadJsonFlatArray(std::string_view text, const SJsonFlatLimits& limits, const TJsonFlatElement& element,
                                const TJsonFlatRoom& room = {}, const TJsonFlatReads& reads = {},
                                const TJsonFlatNested& nested = {});

// Reads `text` in one pass when it is one object of the shape that an
// element of ReadJsonFlatArray has (null is not taken), within the tree's
// bound, with what ReadJsonFlatArray takes around and after it: Read, after
// `element` was called once with its members; otherwise as
// ReadJsonFlatArray, `element` not called or its exception ending the read
// as there. With `notAnObjectThrows` (a record's FromJson, which throws for
// any value but an object or null), a text of another value ends as such
// an exception, a CConversionError, would.
EJsonFlatRead ReadJsonFlatObject(std::string_view text, const SJsonFlatLimits& limits, const TJsonFlatElement& element,
                                 const TJsonFlatReads& reads, bool notAnObjectThrows = false,
                                 const TJsonFlatNested& nested = {});

} // namespace Iot
