// Why a record cannot take a value that it reads: the conversion error that
// the object layer throws (a std::runtime_error), with what was wrong and,
// where it is one member, that member's name. Its what() is the reason in
// the operator's words (UTF-8); the client makes the text of a failed
// exchange (GBK) from the kind, the member and the element.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace Iot {

enum class EConversion {
    ObjectForScalar, // an object where a text or a number is read
    ArrayForScalar, // an array where a text or a number is read
    TextForNumber, // a text where only a number is read
    OutOfRange, // a number beyond what the field holds
    NotAnObject, // anything but an object (or null) where a record is read
    ElementNotAnObject, // an element of a list that is neither an object nor null
    Unconvertible, // a value that the JSON library itself would not convert
};

class CConversionError : public std::runtime_error {
public:
    // `member`: the member's name (empty where a record's place is the
    // answer itself); `element`: the list's element, from 1.
    CConversionError(EConversion kind, std::string member, size_t element = 0);

    EConversion Kind() const { return kind; }
    const std::string& Member() const { return member; }
    size_t Element() const { return element; }

private:
    EConversion kind;
    std::string member;
    size_t element;
};

} // namespace Iot
