#include "JsonFlatList.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "GbkText.h"
#include "JsonText.h"
#include "NumberText.h"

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

// Four hex digits at p (before `end`) into `value`; false when there are
// fewer or one is no hex digit.
bool ReadHex4(const char* p, const char* end, unsigned& value)
{
    if (end - p < 4)
        return false;
    value = 0;
    for (int k = 0; k < 4; ++k) {
        const int digit = Tarn::HexDigitValue(p[k]);
        if (digit < 0)
            return false;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return true;
}

// Decodes the bytes of a string token between its quotes, [p, end), as the
// library's reader does, into `out` (or only checks them, when it is null);
// false where the reader reports an error. A \u escape of a high surrogate
// takes the next six bytes, which must be another \u escape, as its pair,
// whatever that one holds; any other \u escape, a low surrogate alone
// included, stands for its own point.
bool DecodeString(const char* p, const char* end, std::string* out)
{
    while (p != end) {
        const char* slash = static_cast<const char*>(std::memchr(p, '\\', static_cast<size_t>(end - p)));
        if (slash == nullptr) {
            if (out != nullptr)
                out->append(p, end);
            return true;
        }
        if (out != nullptr)
            out->append(p, slash);
        p = slash + 1;
        if (p == end)
            return false;
        char plain = 0;
        switch (*p++) {
        case '"': plain = '"'; break;
        case '/': plain = '/'; break;
        case '\\': plain = '\\'; break;
        case 'b': plain = '\b'; break;
        case 'f': plain = '\f'; break;
        case 'n': plain = '\n'; break;
        case 'r': plain = '\r'; break;
        case 't': plain = '\t'; break;
        case 'u': {
            unsigned cp = 0;
            if (!ReadHex4(p, end, cp))
                return false;
            p += 4;
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                unsigned pair = 0;
                if (end - p < 6 || p[0] != '\\' || p[1] != 'u' || !ReadHex4(p + 2, end, pair))
                    return false;
                p += 6;
                cp = 0x10000 + ((cp & 0x3FF) << 10) + (pair & 0x3FF);
            }
            if (out != nullptr)
                Tarn::AppendUtf8Point(*out, cp);
            continue;
        }
        default:
            return false;
        }
        if (out != nullptr)
            *out += plain;
    }
    return true;
}

class CFlatScanner {
public:
    CFlatScanner(std::string_view text, const SJsonFlatLimits& limits, const TJsonFlatReads& reads)
        : p(text.data()), end(text.data() + text.size()), limits(limits), reads(reads)
    {
    }

    EJsonFlatRead ReadArray(const TJsonFlatElement& element, const TJsonFlatRoom& room)
    {
        SkipSpaces();
        if (!Take('['))
            return EJsonFlatRead::LibraryWay;
        const char* const first = p;
        size_t read = 0;
        size_t nextRoom = 16; // tell the room after this many elements
        if (!Grow(JsonValueTreeBytes(false, '[')))
            return EJsonFlatRead::LibraryWay;
        const bool items = ReadItems(']', [&] {
            // An element begins here: counted as JsonMeasure counts it (a
            // comment is no element, and no part of this shape).
            if (p != end && *p != ']' && *p != ',' && *p != '/' && ++read > limits.maxElements) {
                tooMany = true;
                return false;
            }
            if (!ReadElement(element))
                return false;
            if (read == nextRoom && room) {
                nextRoom *= 2;
                room(MoreLikely(read, static_cast<size_t>(p - first)));
            }
            return true;
        });
        if (tooMany)
            return EJsonFlatRead::TooManyElements;
        if (!items)
            return EJsonFlatRead::LibraryWay;
        SkipSpaces();
        return p == end ? EJsonFlatRead::Read : EJsonFlatRead::LibraryWay;
    }

    EJsonFlatRead ReadObject(const TJsonFlatElement& element)
    {
        SkipSpaces();
        if (p == end || *p != '{' || !Grow(JsonValueTreeBytes(false, '{')))
            return EJsonFlatRead::LibraryWay;
        ++p;
        if (!ReadMembers(1))
            return EJsonFlatRead::LibraryWay;
        SkipSpaces();
        if (p != end)
            return EJsonFlatRead::LibraryWay;
        HandOn(element);
        return EJsonFlatRead::Read;
    }

private:
    // The elements that the rest of the text likely holds, after `read`
    // elements took `bytes`: at their mean size.
    size_t MoreLikely(size_t read, size_t bytes) const
    {
        const double more = static_cast<double>(end - p) * static_cast<double>(read) / static_cast<double>(bytes);
        const size_t room = limits.maxElements - std::min(read, limits.maxElements);
        return more >= static_cast<double>(room) ? room : static_cast<size_t>(more);
    }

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

    // Adds to the estimate of the library's tree; false once past its bound.
    bool Grow(size_t bytes)
    {
        tree += bytes;
        return tree <= limits.maxTreeBytes;
    }

    bool ReadElement(const TJsonFlatElement& element)
    {
        if (p == end || !Grow(JsonValueTreeBytes(true, *p)))
            return false;
        if (TakeWord("null")) {
            element(nullptr, 0);
            return true;
        }
        if (!Take('{') || !ReadMembers(2))
            return false;
        HandOn(element);
        return true;
    }

    // The members of an object at `level`, from just past its '{'.
    bool ReadMembers(size_t level)
    {
        members.clear();
        scratch.clear();
        escapedTexts.clear();
        return ReadItems('}', [this, level] {
            SJsonFlatMember& member = members.emplace_back();
            size_t length = 0;
            if (!ReadString(member.name, true, length) || !Grow(JsonTreeMemberBytes(length)))
                return false;
            SkipSpaces();
            if (!Take(':'))
                return false;
            SkipSpaces();
            if (p != end && (*p == '[' || *p == '{')) {
                // An array or an object, which no field of a record takes
                // from the flat members: passed over when no record reads
                // the member, left to the library when one does.
                if (!reads || reads(member.name))
                    return false;
                ForgetLastMember();
                return PassOver(level + 1);
            }
            return ReadValue(member);
        });
    }

    // Takes back the member read last, with its decoded texts.
    void ForgetLastMember()
    {
        members.pop_back();
        while (!escapedTexts.empty() && escapedTexts.back().member == members.size()) {
            scratch.resize(escapedTexts.back().offset);
            escapedTexts.pop_back();
        }
    }

    // Hands the members of the object just read on.
    void HandOn(const TJsonFlatElement& element)
    {
        // Decoded texts lie in the scratch buffer, which may have moved
        // while it grew: their views are made once it is complete.
        for (const SEscaped& escaped : escapedTexts) {
            SJsonFlatMember& member = members[escaped.member];
            std::string_view& view = escaped.isName ? member.name : member.text;
            view = std::string_view(scratch).substr(escaped.offset, escaped.size);
        }
        element(members.data(), members.size());
    }

    bool ReadValue(SJsonFlatMember& member)
    {
        if (p == end)
            return false;
        const char first = *p;
        size_t length = 0;
        return ReadScalar(member, length) && Grow(JsonValueTreeBytes(false, first, length));
    }

    // `length`: a string's bytes between its quotes, as written.
    bool ReadScalar(SJsonFlatMember& member, size_t& length)
    {
        switch (*p) {
        case '"':
            member.type = Json::stringValue;
            return ReadString(member.text, false, length);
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

    // A string token at p; `length`: its bytes between the quotes, as
    // written. Without escapes its view points into the text; with them it
    // is decoded into the scratch buffer (the view holds until the buffer
    // grows again; HandOn makes the lasting ones).
    bool ReadString(std::string_view& view, bool isName, size_t& length)
    {
        if (!Take('"'))
            return false;
        const char* start = p;
        const char* quote = JsonStringClose(p, end);
        if (quote == nullptr)
            return false;
        length = static_cast<size_t>(quote - start);
        p = quote + 1;
        if (std::memchr(start, '\\', length) == nullptr) {
            view = std::string_view(start, length);
            return true;
        }
        const size_t offset = scratch.size();
        if (!DecodeString(start, quote, &scratch))
            return false;
        escapedTexts.push_back({members.size() - 1, isName, offset, scratch.size() - offset});
        view = std::string_view(scratch).substr(offset);
        return true;
    }

    // A string token at p that nothing reads: checked as the reader
    // decodes it, not kept. `length` as ReadString gives it.
    bool PassString(size_t& length)
    {
        if (!Take('"'))
            return false;
        const char* start = p;
        const char* quote = JsonStringClose(p, end);
        if (quote == nullptr)
            return false;
        length = static_cast<size_t>(quote - start);
        p = quote + 1;
        return DecodeString(start, quote, nullptr);
    }

    // Passes over the value at p, which lies at `level` and which nothing
    // reads: checked as the reader takes it, every value and member in it
    // added to the tree's estimate as JsonMeasure adds them, nothing kept.
    // A value deeper than kMaxJsonDepth, which the reader refuses, is left
    // to it.
    bool PassOver(size_t level)
    {
        // The arrays and objects open within the value, innermost last:
        // whether each is an object.
        open.clear();
        for (;;) {
            // A value at p, an element of an array when the innermost open
            // one is an array.
            if (p == end || level + open.size() > kMaxJsonDepth)
                return false;
            const char first = *p;
            const bool element = !open.empty() && !open.back();
            size_t length = 0;
            if (first == '[' || first == '{') {
                ++p;
                if (!Grow(JsonValueTreeBytes(element, first)))
                    return false;
                SkipSpaces();
                if (!Take(first == '[' ? ']' : '}')) {
                    open.push_back(first == '{');
                    if (first == '{' && !PassName())
                        return false;
                    continue;
                }
            } else if (first == '"') {
                if (!PassString(length) || !Grow(JsonValueTreeBytes(element, first, length)))
                    return false;
            } else {
                SJsonFlatMember scalar;
                if (!ReadScalar(scalar, length) || !Grow(JsonValueTreeBytes(element, first)))
                    return false;
            }
            // After a value: the arrays and objects that close, then the
            // next item of the innermost one still open.
            for (;;) {
                if (open.empty())
                    return true;
                SkipSpaces();
                const bool object = open.back();
                if (Take(object ? '}' : ']')) {
                    open.pop_back();
                    continue;
                }
                if (!Take(','))
                    return false;
                SkipSpaces();
                if (object && !PassName())
                    return false;
                break;
            }
        }
    }

    // The name of a member that nothing reads and the colon after it, up
    // to its value.
    bool PassName()
    {
        size_t length = 0;
        if (!PassString(length) || !Grow(JsonTreeMemberBytes(length)))
            return false;
        SkipSpaces();
        if (!Take(':'))
            return false;
        SkipSpaces();
        return true;
    }

    // A number in the strict JSON form, read by the one integer reader and
    // the one real reader in their JSON forms.
    bool ReadNumber(SJsonFlatMember& member)
    {
        const std::string_view rest(p, static_cast<size_t>(end - p));
        const Tarn::SIntegerRead integer = Tarn::ReadInteger(rest, Tarn::kJsonInteger);
        if (integer.result == Tarn::ENumberRead::NoNumber)
            return false;
        const char after = integer.end < rest.size() ? rest[integer.end] : '\0';
        if (after == '.' || after == 'e' || after == 'E')
            return ReadReal(member, rest);
        // Beyond 64-bit integers: the reader's own way (unsigned or real).
        if (integer.result != Tarn::ENumberRead::Taken)
            return false;
        p += integer.end;
        // The reader's types: negative numbers and those up to the largest
        // 32-bit int are signed, larger ones unsigned.
        if (integer.value <= static_cast<int64_t>(Json::Value::maxInt)) {
            member.type = Json::intValue;
            member.integer = integer.value;
        } else {
            member.type = Json::uintValue;
            member.unsignedInteger = static_cast<Json::LargestUInt>(integer.value);
        }
        return true;
    }

    // A real: correctly rounded, as the reader's conversion is. One that
    // overflows, or that is not zero but lies below the normal range, is
    // left to the reader, which has its own ways with them.
    bool ReadReal(SJsonFlatMember& member, std::string_view rest)
    {
        const Tarn::SRealRead<double> real = Tarn::ReadReal<double>(rest, Tarn::kJsonReal);
        if (real.result != Tarn::ENumberRead::Taken || real.belowNormal)
            return false;
        p += real.end;
        member.type = Json::realValue;
        member.real = real.value;
        return true;
    }

    struct SEscaped {
        size_t member;
        bool isName;
        size_t offset;
        size_t size;
    };

    const char* p;
    const char* const end;
    const SJsonFlatLimits limits;
    const TJsonFlatReads& reads;
    size_t tree = 0; // the estimate of the library's tree so far
    bool tooMany = false;
    std::vector<SJsonFlatMember> members;
    std::string scratch;
    std::vector<SEscaped> escapedTexts;
    std::vector<bool> open; // PassOver's containers
};

} // namespace

EJsonFlatRead ReadJsonFlatArray(std::string_view text, const SJsonFlatLimits& limits, const TJsonFlatElement& element,
                                const TJsonFlatRoom& room, const TJsonFlatReads& reads)
{
    return CFlatScanner(text, limits, reads).ReadArray(element, room);
}

EJsonFlatRead ReadJsonFlatObject(std::string_view text, const SJsonFlatLimits& limits,
                                 const TJsonFlatElement& element, const TJsonFlatReads& reads)
{
    return CFlatScanner(text, limits, reads).ReadObject(element);
}

bool ReadJsonFlatArray(std::string_view text, const TJsonFlatElement& element)
{
    return ReadJsonFlatArray(text, SJsonFlatLimits{}, element) == EJsonFlatRead::Read;
}

} // namespace Iot
