#include "JsonFlatList.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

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

// The value of a number token that JsonIntegerToken takes, as the reader
// decodes it: negative numbers and those up to the largest 32-bit int
// signed, larger ones unsigned. False for any other token, which the reader
// decodes as a real.
bool DecodeInteger(std::string_view token, SJsonFlatMember& member)
{
    bool negative = false;
    uint64_t value = 0;
    if (!JsonIntegerToken(token, negative, value))
        return false;
    if (negative) {
        member.type = Json::intValue;
        member.integer = value == uint64_t{1} << 63 ? INT64_MIN : -static_cast<int64_t>(value);
    } else if (value <= static_cast<uint64_t>(Json::Value::maxInt)) {
        member.type = Json::intValue;
        member.integer = static_cast<int64_t>(value);
    } else {
        member.type = Json::uintValue;
        member.unsignedInteger = value;
    }
    return true;
}

// A number token that the reader decodes as a real: the way a classic-locale
// input stream reads it, which takes it whole or not at all. A digit is due
// before the exponent, and after "e" (and its sign); a number that rounds
// beyond the largest real is refused; one below the normal range reads as
// the stream reads it.
bool DecodeReal(std::string_view token, SJsonFlatMember& member)
{
    const Tarn::SRealRead<double> real = Tarn::ReadReal<double>(token, Tarn::kStreamReal);
    if (real.result != Tarn::ENumberRead::Taken || real.end != token.size())
        return false;
    member.type = Json::realValue;
    member.real = real.value;
    if (real.belowNormal) {
        // Zero or a subnormal number as the stream rounds it.
        std::istringstream stream{std::string(token)};
        stream.imbue(std::locale::classic());
        double value = 0;
        if (!(stream >> value))
            return false;
        member.real = value;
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
        if (!SkipGap() || p == end)
            return EJsonFlatRead::LibraryWay;
        if (*p != '[') {
            // Any other value, which a list reads as no element: passed
            // over like a member that no record reads.
            return PassOver(1) ? EJsonFlatRead::Read : EJsonFlatRead::LibraryWay;
        }
        ++p;
        const char* const first = p;
        size_t read = 0;
        size_t nextRoom = 16; // tell the room after this many elements
        if (!Grow(JsonValueTreeBytes(false, '[')))
            return EJsonFlatRead::LibraryWay;
        // An array that holds nothing but blanks is empty; a comment in it
        // stands where the reader then wants an element.
        SkipSpaces();
        if (!Take(']')) {
            for (;;) {
                if (!SkipGap())
                    return EJsonFlatRead::LibraryWay;
                // An element begins here, which the reader puts in before
                // it reads it, as JsonMeasure counts it (a ',' or a ']'
                // here breaks the shape: the library's way counts that one).
                if (p != end && *p != ']' && *p != ',' && ++read > limits.maxElements)
                    return EJsonFlatRead::TooManyElements;
                if (!ReadElement(element))
                    return EJsonFlatRead::LibraryWay;
                if (read == nextRoom && room) {
                    nextRoom *= 2;
                    room(MoreLikely(read, static_cast<size_t>(p - first)));
                }
                if (!SkipGap())
                    return EJsonFlatRead::LibraryWay;
                if (Take(']'))
                    break;
                if (!Take(','))
                    return EJsonFlatRead::LibraryWay;
            }
        }
        return EJsonFlatRead::Read;
    }

    EJsonFlatRead ReadObject(const TJsonFlatElement& element)
    {
        if (!SkipGap() || p == end || *p != '{' || !Grow(JsonValueTreeBytes(false, '{')))
            return EJsonFlatRead::LibraryWay;
        ++p;
        if (!ReadMembers(1))
            return EJsonFlatRead::LibraryWay;
        HandOn(element);
        return EJsonFlatRead::Read;
    }

private:
    // The states of an array or an object open around p.
    enum EOpen : unsigned char {
        kArray,
        kObject,
        // An object whose last member's name is empty: the reader then
        // takes a '}' where the next name is due.
        kObjectAfterEmptyName,
    };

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

    // Blanks and comments, where the reader skips both (JsonCommentEnd).
    // False at a '/' that begins no comment, or a "/*" that is never
    // closed: the reader fails there (what it takes of such a comment at
    // the very end of a text leaves no token after it, which fails as
    // well).
    bool SkipGap()
    {
        for (;;) {
            SkipSpaces();
            if (p == end || *p != '/')
                return true;
            bool closed = false;
            const char* const after = JsonCommentEnd(p, end, closed);
            if (after == nullptr || !closed)
                return false;
            p = after;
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
        if (!SkipGap())
            return false;
        if (Take('}'))
            return true;
        for (;;) {
            SJsonFlatMember& member = members.emplace_back();
            size_t length = 0;
            if (!ReadString(member.name, true, length) || !Grow(JsonTreeMemberBytes(length)) || !TakeColon())
                return false;
            const bool emptyName = length == 0;
            if (p != end && (*p == '[' || *p == '{')) {
                // An array or an object, which no field of a record takes
                // from the flat members: passed over when no record reads
                // the member, left to the library when one does.
                if (!reads || reads(member.name))
                    return false;
                ForgetLastMember();
                if (!PassOver(level + 1))
                    return false;
            } else if (!ReadValue(member)) {
                return false;
            }
            bool closed = false;
            if (!AfterMember(emptyName, closed))
                return false;
            if (closed)
                return true;
        }
    }

    // The colon after a member's name (blanks before it, no comment), and
    // the blanks and comments before the value.
    bool TakeColon()
    {
        SkipSpaces();
        return Take(':') && SkipGap();
    }

    // After a member's value, as the reader goes on: the object's '}'
    // (`closed`) or what parts the member from the next one, up to that
    // one's name (and the blanks and comments before it), or up to a '}'
    // that closes the object there when the member's name was empty
    // (`emptyName`). What parts them is a ',' or, after a comment, any one
    // token of the reader's but a '}' (a bracket, a '/' that begins no
    // comment with the byte after it, a byte that begins no token...),
    // which builds nothing. False where the reader fails.
    bool AfterMember(bool emptyName, bool& closed)
    {
        SJsonToken token = JsonReadToken(p, end);
        if (token.type == EJsonToken::Comment) {
            while (token.type == EJsonToken::Comment)
                token = JsonReadToken(p, end);
            if (token.type != EJsonToken::ObjectEnd)
                token.type = EJsonToken::Comma;
        }
        closed = token.type == EJsonToken::ObjectEnd;
        if (closed)
            return true;
        if (token.type != EJsonToken::Comma || !SkipGap())
            return false;
        closed = emptyName && Take('}');
        return true;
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
        return ReadScalar(&member, length) && Grow(JsonValueTreeBytes(false, first, length));
    }

    // A string, a number or a word at p, decoded into `member` (or, when it
    // is null, only checked; strings are not kept then). `length`: a
    // string's bytes between its quotes, as written.
    bool ReadScalar(SJsonFlatMember* member, size_t& length)
    {
        SJsonFlatMember unchecked; // what is only checked is decoded here
        SJsonFlatMember& into = member != nullptr ? *member : unchecked;
        switch (*p) {
        case '"':
            into.type = Json::stringValue;
            return member != nullptr ? ReadString(into.text, false, length) : PassString(length);
        case 't':
            into.type = Json::booleanValue;
            into.boolean = true;
            return TakeWord("true");
        case 'f':
            into.type = Json::booleanValue;
            into.boolean = false;
            return TakeWord("false");
        case 'n':
            into.type = Json::nullValue;
            return TakeWord("null");
        default:
            return ReadNumber(into, member != nullptr);
        }
    }

    // A string token at p; `length`: its bytes between the quotes, as
    // written. Without escapes its view points into the text; with them it
    // is decoded into the scratch buffer (the view holds until the buffer
    // grows again; HandOn makes the lasting ones).
    bool ReadString(std::string_view& view, bool isName, size_t& length)
    {
        std::string_view written;
        if (!TakeString(written))
            return false;
        length = written.size();
        if (std::memchr(written.data(), '\\', length) == nullptr) {
            view = written;
            return true;
        }
        const size_t offset = scratch.size();
        if (!JsonDecodeString(written.data(), written.data() + length, &scratch))
            return false;
        escapedTexts.push_back({members.size() - 1, isName, offset, scratch.size() - offset});
        view = std::string_view(scratch).substr(offset);
        return true;
    }

    // A string token at p that nothing reads: checked as the reader
    // decodes it, not kept. `length` as ReadString gives it.
    bool PassString(size_t& length)
    {
        std::string_view written;
        if (!TakeString(written))
            return false;
        length = written.size();
        return JsonDecodeString(written.data(), written.data() + length, nullptr);
    }

    // The string token at p, found as the reader takes it apart (not
    // decoded): `written`, its bytes between the quotes as written. False
    // when p holds no string or the text ends before the string does.
    bool TakeString(std::string_view& written)
    {
        if (!Take('"'))
            return false;
        const char* const quote = JsonStringClose(p, end);
        if (quote == nullptr)
            return false;
        written = std::string_view(p, static_cast<size_t>(quote - p));
        p = quote + 1;
        return true;
    }

    // Passes over the value at p, which lies at `level` and which nothing
    // reads: checked as the reader takes it, every value and member in it
    // added to the tree's estimate as JsonMeasure adds them, nothing kept.
    // A value deeper than kMaxJsonDepth, which the reader refuses, is left
    // to it.
    bool PassOver(size_t level)
    {
        // The arrays and objects open within the value, innermost last.
        open.clear();
        for (;;) {
            // A value at p, an element of an array when the innermost open
            // one is an array.
            if (p == end || level + open.size() > kMaxJsonDepth)
                return false;
            const char first = *p;
            const bool element = !open.empty() && open.back() == kArray;
            size_t length = 0;
            if (first == '[') {
                ++p;
                if (!Grow(JsonValueTreeBytes(element, first)))
                    return false;
                SkipSpaces();
                if (!Take(']')) {
                    open.push_back(kArray);
                    if (!SkipGap())
                        return false;
                    continue;
                }
            } else if (first == '{') {
                ++p;
                if (!Grow(JsonValueTreeBytes(element, first)) || !SkipGap())
                    return false;
                if (!Take('}')) {
                    open.push_back(kObject);
                    if (!PassName())
                        return false;
                    continue;
                }
            } else if (!ReadScalar(nullptr, length) || !Grow(JsonValueTreeBytes(element, first, length))) {
                return false;
            }
            // After a value: the arrays and objects that close, then the
            // next item of the innermost one still open.
            for (;;) {
                if (open.empty())
                    return true;
                if (open.back() == kArray) {
                    if (!SkipGap())
                        return false;
                    if (Take(']')) {
                        open.pop_back();
                        continue;
                    }
                    if (!Take(',') || !SkipGap())
                        return false;
                    break;
                }
                bool closed = false;
                if (!AfterMember(open.back() == kObjectAfterEmptyName, closed))
                    return false;
                if (closed) {
                    open.pop_back();
                    continue;
                }
                if (!PassName())
                    return false;
                break;
            }
        }
    }

    // The name of a member that nothing reads (of the innermost open
    // object) and the colon after it, up to its value.
    bool PassName()
    {
        size_t length = 0;
        if (!PassString(length) || !Grow(JsonTreeMemberBytes(length)))
            return false;
        open.back() = length == 0 ? kObjectAfterEmptyName : kObject;
        return TakeColon();
    }

    // A number token at p, decoded into `into` as the reader decodes it; a
    // real only checked when it is not kept (`keep` false).
    bool ReadNumber(SJsonFlatMember& into, bool keep)
    {
        if (p == end || ((*p < '0' || *p > '9') && *p != '-'))
            return false;
        const char* start = p;
        p = JsonNumberEnd(p, end);
        const std::string_view token(start, static_cast<size_t>(p - start));
        if (!keep)
            return JsonNumberTaken(token);
        return DecodeInteger(token, into) || DecodeReal(token, into);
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
    std::vector<SJsonFlatMember> members;
    std::string scratch;
    std::vector<SEscaped> escapedTexts;
    std::vector<EOpen> open; // PassOver's arrays and objects
};

} // namespace

EJsonFlatRead ReadJsonFlatArray(std::string_view text, const SJsonFlatLimits& limits, const TJsonFlatElement& element,
                                const TJsonFlatRoom& room, const TJsonFlatReads& reads)
{
    try {
        return CFlatScanner(text, limits, reads).ReadArray(element, room);
    } catch (const std::exception&) {
        // The library's way gives the failure its own result.
        return EJsonFlatRead::LibraryWay;
    }
}

EJsonFlatRead ReadJsonFlatObject(std::string_view text, const SJsonFlatLimits& limits,
                                 const TJsonFlatElement& element, const TJsonFlatReads& reads)
{
    try {
        return CFlatScanner(text, limits, reads).ReadObject(element);
    } catch (const std::exception&) {
        // The library's way gives the failure its own result.
        return EJsonFlatRead::LibraryWay;
    }
}

bool ReadJsonFlatArray(std::string_view text, const TJsonFlatElement& element)
{
    return ReadJsonFlatArray(text, SJsonFlatLimits{}, element) == EJsonFlatRead::Read;
}

} // namespace Iot
