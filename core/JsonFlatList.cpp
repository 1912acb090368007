#include "JsonFlatList.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "JsonText.h"

namespace Iot {

Json::Value SJsonFlatMember::AsValue() const
{
    switch (type) {
    case Json::intValue:
        return Json::Value(integer);
    case Json::uintValue:
        return Json::Value(unsignedInteger);
    case Json::realValue:
        return Json::Value(real);
    case Json::stringValue:
        return Json::Value(text.data(), text.data() + text.size());
    case Json::booleanValue:
        return Json::Value(boolean);
    default:
        return Json::Value();
    }
}

const SJsonFlatMember* FindLastMember(const SJsonFlatMember* members, size_t count, std::string_view name)
{
    for (size_t i = count; i > 0; --i) {
        if (members[i - 1].name == name)
            return &members[i - 1];
    }
    return nullptr;
}

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The most integer digits taken here: any such number fits a 64-bit integer.
constexpr size_t kMaxIntegerDigits = 18;

class CFlatScanner {
public:
    explicit CFlatScanner(std::string_view text) : p(text.data()), end(text.data() + text.size()) { }

    bool Read(const TJsonFlatElement& element)
    {
        SkipSpaces();
        if (!Take('[') || !ReadItems(']', [&] { return ReadElement(element); }))
            return false;
        SkipSpaces();
        return p == end;
    }

private:
    void SkipSpaces()
    {
        while (p != end && IsJsonSpace(*p))
            ++p;
    }

    // Items separated by commas up to `close`, from just past the sign
    // that opened them. Whatever follows an item must be a comma or the
    // close: an item ends where its token ends.
    template <class F>
    bool ReadItems(char close, F item)
    {
        SkipSpaces();
        if (Take(close))
            return true;
        for (;;) {
            if (!item())
                return false;
            SkipSpaces();
            if (Take(close))
                return true;
            if (!Take(','))
                return false;
            SkipSpaces();
        }
    }

    bool Take(char c)
    {
        if (p == end || *p != c)
            return false;
        ++p;
        return true;
    }

    // One of the words true, false and null.
    bool TakeWord(std::string_view word)
    {
        if (static_cast<size_t>(end - p) < word.size() || std::memcmp(p, word.data(), word.size()) != 0)
            return false;
        p += word.size();
        return true;
    }

    bool ReadElement(const TJsonFlatElement& element)
    {
        if (TakeWord("null")) {
            element(nullptr, 0);
            return true;
        }
        if (!Take('{'))
            return false;
        members.clear();
        scratch.clear();
        escapedTexts.clear();
        const bool read = ReadItems('}', [this] {
            SJsonFlatMember& member = members.emplace_back();
            if (!ReadString(member.name, true))
                return false;
            SkipSpaces();
            if (!Take(':'))
                return false;
            SkipSpaces();
            return ReadValue(member);
        });
        if (!read)
            return false;
        // Decoded texts lie in the scratch buffer, which may have moved
        // while it grew: their views are made once it is complete.
        for (const SEscaped& escaped : escapedTexts) {
            SJsonFlatMember& member = members[escaped.member];
            std::string_view& view = escaped.isName ? member.name : member.text;
            view = std::string_view(scratch).substr(escaped.offset, escaped.size);
        }
        element(members.data(), members.size());
        return true;
    }

    bool ReadValue(SJsonFlatMember& member)
    {
        if (p == end)
            return false;
        switch (*p) {
        case '"':
            member.type = Json::stringValue;
            return ReadString(member.text, false);
        case 't':
            member.type = Json::booleanValue;
            member.boolean = true;
            return TakeWord("true");
        case 'f':
            member.type = Json::booleanValue;
            member.boolean = false;
            return TakeWord("false");
        case 'n':
            member.type = Json::nullValue;
            return TakeWord("null");
        default:
            return ReadNumber(member);
        }
    }

    // A string token at p. Without escapes its view points into the text;
    // with them it is decoded into the scratch buffer.
    bool ReadString(std::string_view& view, bool isName)
    {
        if (!Take('"'))
            return false;
        const char* start = p;
        const char* quote = static_cast<const char*>(std::memchr(p, '"', static_cast<size_t>(end - p)));
        if (quote == nullptr)
            return false;
        const char* slash = static_cast<const char*>(std::memchr(p, '\\', static_cast<size_t>(quote - p)));
        if (slash == nullptr) {
            view = std::string_view(start, static_cast<size_t>(quote - start));
            p = quote + 1;
            return true;
        }
        const size_t offset = scratch.size();
        scratch.append(start, slash);
        p = slash;
        for (;;) {
            if (p == end)
                return false;
            const char c = *p++;
            if (c == '"')
                break;
            if (c != '\\') {
                scratch += c;
                continue;
            }
            if (p == end)
                return false;
            switch (*p++) {
            case '"': scratch += '"'; break;
            case '/': scratch += '/'; break;
            case '\\': scratch += '\\'; break;
            case 'b': scratch += '\b'; break;
            case 'f': scratch += '\f'; break;
            case 'n': scratch += '\n'; break;
            case 'r': scratch += '\r'; break;
            case 't': scratch += '\t'; break;
            default: return false; // \u and anything else: the library's way
            }
        }
        escapedTexts.push_back({members.size() - 1, isName, offset, scratch.size() - offset});
        return true;
    }

    // A number in the strict JSON form.
    bool ReadNumber(SJsonFlatMember& member)
    {
        const char* start = p;
        const bool negative = Take('-');
        const char* digits = p;
        if (p == end || !IsDigit(*p))
            return false;
        if (*p == '0')
            ++p;
        else
            while (p != end && IsDigit(*p))
                ++p;
        const char* integerEnd = p;
        bool isReal = false;
        if (Take('.')) {
            if (!TakeDigits())
                return false;
            isReal = true;
        }
        if (Take('e') || Take('E')) {
            if (!Take('+'))
                Take('-');
            if (!TakeDigits())
                return false;
            isReal = true;
        }
        if (isReal)
            return TakeReal(member, start);
        if (static_cast<size_t>(integerEnd - digits) > kMaxIntegerDigits)
            return false;
        Json::LargestUInt value = 0;
        for (const char* d = digits; d != integerEnd; ++d)
            value = value * 10 + static_cast<Json::LargestUInt>(*d - '0');
        // The reader's types: negative numbers and those up to the largest
        // 32-bit int are signed, larger ones unsigned.
        if (negative) {
            member.type = Json::intValue;
            member.integer = -static_cast<Json::LargestInt>(value);
        } else if (value <= static_cast<Json::LargestUInt>(Json::Value::maxInt)) {
            member.type = Json::intValue;
            member.integer = static_cast<Json::LargestInt>(value);
        } else {
            member.type = Json::uintValue;
            member.unsignedInteger = value;
        }
        return true;
    }

    // One digit or more.
    bool TakeDigits()
    {
        if (p == end || !IsDigit(*p))
            return false;
        while (p != end && IsDigit(*p))
            ++p;
        return true;
    }

    // A real: correctly rounded, as the reader's conversion is. One that
    // overflows or underflows is left to the reader, which has its own ways:
    // from_chars, which reads the whole of the strict form, reports a result
    // beyond double's range or lost to zero, and one below the normal range
    // is refused here.
    bool TakeReal(SJsonFlatMember& member, const char* start)
    {
        double value = 0;
        if (std::from_chars(start, p, value).ec != std::errc())
            return false;
        if (value != 0 && std::fabs(value) < DBL_MIN)
            return false;
        member.type = Json::realValue;
        member.real = value;
        return true;
    }

    struct SEscaped {
        size_t member;
        bool isName;
        size_t offset;
        size_t size;
    };

    const char* p;
    const char* end;
    std::vector<SJsonFlatMember> members;
    std::string scratch;
    std::vector<SEscaped> escapedTexts;
};

} // namespace

bool ReadJsonFlatArray(std::string_view text, const TJsonFlatElement& element)
{
    return CFlatScanner(text).Read(element);
}

} // namespace Iot
