// A reader for the plainest shape of a list answer: an array whose elements
// are objects of scalar members (or null). It takes such a text apart in one
// pass, without the library's value tree, and decodes every value exactly
// as the library's reader does. Any other shape is left to that reader.
#pragma once

#include <cstddef>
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

// Reads `text` when it is, with only blanks, tabs and line breaks between
// its tokens and around it, an array of objects and nulls whose member
// values are strings, numbers, true, false or null; strings with the plain
// escapes (\" \\ \/ \b \f \n \r \t), numbers in the strict JSON form with at
// most 18 integer digits or a finite real of normal size. Tells whether the
// whole text had this shape. Elements before the place where the shape
// breaks have been handed on already: a caller that gets false undoes them
// and reads the text the library's way, which gives every other shape (and
// every error) its own result.
bool ReadJsonFlatArray(std::string_view text, const TJsonFlatElement& element);

} // namespace Iot
