#include "JsonFlatList.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "ConversionError.h"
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
    case Json::arrayValue:
    case Json::objectValue:
        return Json::Value(type);
    default:
        return Json::Value();
    }
}

const SJsonFlatMember* FindLastMember(const SJsonFlatMember* members, size_t count, std::string_view name)
{
    // Of a name given twice (a caller's own list of members), the last.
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
    CFlatScanner(std::string_view text, const SJsonFlatLimits& limits, const TJsonFlatReads& reads,
                 const TJsonFlatNested& nested)
        : text(text), p(text.data()), end(text.data() + text.size()), limits(limits), reads(reads), nested(nested)
    {
    }

    // What ends a read that the pass gives up: LibraryWay but where a bound
    // decided.
    EJsonFlatRead Stopped() const { return stop; }

    EJsonFlatRead ReadArray(const TJsonFlatElement& element, const TJsonFlatRoom& room)
    {
        if (!SkipGap() || p == end)
            return Stopped();
        if (*p != '[') {
            // Any other value, which a list reads as no element: passed
            // over like a member that no record reads.
            return PassOver(1) ? EJsonFlatRead::Read : Stopped();
        }
        ++p;
        const char* const first = p;
        size_t read = 0;
        size_t nextRoom = 16; // tell the room after this many elements
        if (!Grow(JsonValueTreeBytes(false, '[')))
            return Stopped();
        // An array that holds nothing but blanks is empty; a comment in it
        // stands where the reader then wants an element.
        SkipSpaces();
        if (!Take(']')) {
            for (;;) {
                if (!SkipGap())
                    return Stopped();
                // An element begins here, which the reader puts in before
                // it reads it, as JsonMeasure counts it (a ',' or a ']'
                // here breaks the shape: the library's way counts that one).
                if (p != end && *p != ']' && *p != ',' && ++read > limits.maxElements)
                    return EJsonFlatRead::TooManyElements;
                if (!ReadElement(element, read))
                    return Stopped();
                if (read == nextRoom && room) {
                    nextRoom *= 2;
                    room(MoreLikely(read, static_cast<size_t>(p - first),
                                    limits.maxElements - std::min(read, limits.maxElements)));
                }
                if (!SkipGap())
                    return Stopped();
                if (Take(']'))
                    break;
                if (!Take(','))
                    return Stopped();
            }
        }
        return EJsonFlatRead::Read;
    }

    EJsonFlatRead ReadObject(const TJsonFlatElement& element, bool notAnObjectThrows)
    {
        if (!SkipGap() || p == end)
            return Stopped();
        if (notAnObjectThrows && StartsAValue() && *p != '{' && *p != 'n')
            throw CConversionError(EConversion::NotAnObject, {});
        if (*p != '{' || !Grow(JsonValueTreeBytes(false, '{')))
            return Stopped();
        ++p;
        if (!ReadMembers(1, outer, nullptr))
            return Stopped();
        HandOn(outer, element);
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
    // elements took `bytes`: at their mean size, never more than `room`.
    size_t MoreLikely(size_t read, size_t bytes, size_t room) const
    {
        const double more = static_cast<double>(end - p) * static_cast<double>(read) / static_cast<double>(bytes);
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

    // Whether p holds the first byte of a value's token (which may be cut
    // short or broken).
    bool StartsAValue() const
    {
        return p != end &&
            (*p == '{' || *p == '[' || *p == '"' || *p == 't' || *p == 'f' || *p == 'n' || *p == '-' ||
             (*p >= '0' && *p <= '9'));
    }

    // One of the words true, false and null.
    bool TakeWord(std::string_view word)
    {
        if (static_cast<size_t>(end - p) < word.size() || std::memcmp(p, word.data(), word.size()) != 0)
            return false;
        p += word.size();
        return true;
    }

    // Adds to the estimate of the library's tree; false once the tree is
    // past its bound. The estimate counts every member; once it passes the
    // bound, the walk of the library's way counts the tree exactly (a
    // member given again replacing the one before) and decides, once: past
    // a bound, the read stops with that bound's result; within them all, it
    // goes on without the estimate.
    bool Grow(size_t bytes)
    {
        tree += bytes;
        if (tree <= limits.maxTreeBytes || withinBound)
            return true;
        const SJsonMeasure measure = JsonMeasure(text, limits.maxElements, limits.maxTreeBytes);
        if (measure.elements > limits.maxElements)
            stop = EJsonFlatRead::TooManyElements;
        else if (measure.treeBytes > limits.maxTreeBytes)
            stop = EJsonFlatRead::TreeTooLarge;
        else if (measure.depth <= kMaxJsonDepth)
            withinBound = true;
        return withinBound;
    }

    // An element of the array (the `number`th, from 1): an object, null,
    // or any other value, which no record reads (the read ends as FromJson
    // of a list ends it).
    bool ReadElement(const TJsonFlatElement& element, size_t number)
    {
        if (p == end || !Grow(JsonValueTreeBytes(true, *p)))
            return false;
        if (TakeWord("null")) {
            element(nullptr, 0);
            return true;
        }
        if (StartsAValue() && *p != '{')
            throw CConversionError(EConversion::ElementNotAnObject, {}, number);
        if (!Take('{') || !ReadMembers(2, outer, nullptr))
            return false;
        HandOn(outer, element);
        return true;
    }

    // The value of a member read whole, at `level`, whose list reader is
    // `list`: an array read into it, element by element, as the array of a
    // list answer is read (an element that is no object ends the list:
    // told, and passed over).
    bool ReadList(IJsonFlatNested& list, size_t level)
    {
        if (!Take('[') || !Grow(JsonValueTreeBytes(false, '[')))
            return false;
        list.Begin();
        const char* const first = p;
        const size_t treeBefore = tree;
        size_t nextRoom = 16; // tell the room after this many elements
        SkipSpaces();
        if (Take(']'))
            return true;
        for (size_t number = 1;; ++number) {
            if (number > nextRoom) {
                // As many more as the rest of the text likely holds, and as
                // the tree's bound leaves room for at their mean share of it.
                nextRoom *= 2;
                const size_t each = (tree - treeBefore) / (number - 1);
                const size_t left = limits.maxTreeBytes - std::min(tree, limits.maxTreeBytes);
                list.Room(MoreLikely(number - 1, static_cast<size_t>(p - first), left / std::max<size_t>(each, 1)));
            }
            if (!SkipGap() || p == end || !Grow(JsonValueTreeBytes(true, *p)))
                return false;
            if (TakeWord("null")) {
                list.Element(nullptr, 0);
            } else if (Take('{')) {
                if (!ReadMembers(level + 1, inner, &list))
                    return false;
                HandOn(inner, [&list](const SJsonFlatMember* members, size_t count) { list.Element(members, count); });
            } else if (StartsAValue()) {
                list.NotAnObject(number);
                if (!PassOver(level + 1))
                    return false;
            } else {
                return false;
            }
            if (!SkipGap())
                return false;
            if (Take(']'))
                return true;
            if (!Take(','))
                return false;
        }
    }

    // Where a kept member's decoded name and text lie, when escapes made
    // them differ from the text.
    struct SSlot {
        std::string name;
        std::string text;
        bool nameDecoded = false;
        bool textDecoded = false;
    };

    // The members read and kept of one object, once per name.
    struct SObject {
        std::vector<SJsonFlatMember> members;
        std::vector<SSlot> slots; // beside them, kept for the next objects
    };

    // The members of an object at `level`, from just past its '{', into
    // `object`: those that a record reads kept, once per name; the others
    // passed over. `within`: the list reader whose record the object is,
    // or null for a record of the text's own.
    bool ReadMembers(size_t level, SObject& object, const IJsonFlatNested* within)
    {
        std::vector<SJsonFlatMember>& members = object.members;
        members.clear();
        if (!SkipGap())
            return false;
        if (Take('}'))
            return true;
        for (;;) {
            std::string_view written;
            if (!TakeString(written))
                return false;
            const bool escaped = std::memchr(written.data(), '\\', written.size()) != nullptr;
            size_t length = written.size();
            if (escaped) {
                decodedName.clear();
                if (!JsonDecodeString(written.data(), written.data() + written.size(), &decodedName, &length))
                    return false;
            }
            const std::string_view name = escaped ? std::string_view(decodedName) : written;
            if (!Grow(JsonTreeMemberBytes(length)) || !TakeColon())
                return false;
            const EJsonFlatUse use = within != nullptr ? within->MemberUse(name)
                : reads                                ? reads(name)
                                                       : EJsonFlatUse::Whole;
            if (use == EJsonFlatUse::Unread) {
                if (!PassOver(level + 1))
                    return false;
            } else {
                // A list of records that the pass reads: only in a record of
                // the text's own.
                IJsonFlatNested* const list =
                    use == EJsonFlatUse::Whole && within == nullptr && nested ? nested(name) : nullptr;
                const size_t slot = SlotFor(object, name, escaped);
                if (p != end && *p == '[' && list != nullptr) {
                    if (!ReadList(*list, level + 1))
                        return false;
                    members[slot].type = Json::arrayValue;
                    members[slot].nested = list;
                } else if (p != end && (*p == '[' || *p == '{')) {
                    // An array or an object, which no field of a record
                    // takes from the flat members: passed over and handed
                    // on as such to a field that reads a scalar, or to a
                    // list (which reads an object as no element); left to
                    // the library for any other field that reads it whole.
                    if (use == EJsonFlatUse::Whole && list == nullptr)
                        return false;
                    members[slot].type = *p == '[' ? Json::arrayValue : Json::objectValue;
                    if (!PassOver(level + 1))
                        return false;
                } else if (!ReadValue(object, slot)) {
                    return false;
                }
            }
            bool closed = false;
            if (!AfterMember(length == 0, closed))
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

    // The name of the member kept in `slot` of `object`.
    static std::string_view NameOf(const SObject& object, size_t slot)
    {
        return object.slots[slot].nameDecoded ? std::string_view(object.slots[slot].name) : object.members[slot].name;
    }

    // The slot of the member `name` (decoded; `escaped`: not a view into
    // the text): the one read before of that name, whose value the new one
    // replaces, or a new one.
    static size_t SlotFor(SObject& object, std::string_view name, bool escaped)
    {
        std::vector<SJsonFlatMember>& members = object.members;
        std::vector<SSlot>& slots = object.slots;
        for (size_t slot = 0; slot < members.size(); ++slot) {
            if (NameOf(object, slot) == name) {
                const std::string_view kept = members[slot].name;
                members[slot] = SJsonFlatMember{};
                members[slot].name = kept;
                slots[slot].textDecoded = false;
                return slot;
            }
        }
        const size_t slot = members.size();
        members.emplace_back();
        if (slots.size() <= slot)
            slots.emplace_back();
        SSlot& kept = slots[slot];
        kept.nameDecoded = escaped;
        kept.textDecoded = false;
        if (escaped)
            kept.name = name;
        else
            members[slot].name = name;
        return slot;
    }

    // Hands the members of the object just read into `object` on.
    template <class Element>
    static void HandOn(SObject& object, const Element& element)
    {
        std::vector<SJsonFlatMember>& members = object.members;
        std::vector<SSlot>& slots = object.slots;
        // Decoded names and texts lie in the slots, which may have moved as
        // they grew: their views are made once the object is complete.
        for (size_t slot = 0; slot < members.size(); ++slot) {
            if (slots[slot].nameDecoded)
                members[slot].name = slots[slot].name;
            if (slots[slot].textDecoded)
                members[slot].text = slots[slot].text;
        }
        element(members.data(), members.size());
    }

    // The value of the member kept in `slot` of `object`: a string, a
    // number or a word at p, decoded.
    bool ReadValue(SObject& object, size_t slot)
    {
        if (p == end)
            return false;
        SJsonFlatMember& member = object.members[slot];
        if (*p != '"') {
            size_t length = 0;
            return ReadScalar(&member, length);
        }
        std::string_view written;
        if (!TakeString(written))
            return false;
        member.type = Json::stringValue;
        size_t length = written.size();
        if (std::memchr(written.data(), '\\', written.size()) == nullptr) {
            member.text = written;
        } else {
            std::string& decoded = object.slots[slot].text;
            decoded.clear();
            if (!JsonDecodeString(written.data(), written.data() + written.size(), &decoded, &length))
                return false;
            object.slots[slot].textDecoded = true;
        }
        return Grow(JsonValueTreeBytes(false, '"', length));
    }

    // A number or a word at p, decoded into `member` (or, when it is null,
    // only checked), or a string that is only checked. `length`: a
    // string's bytes as decoded.
    bool ReadScalar(SJsonFlatMember* member, size_t& length)
    {
        SJsonFlatMember unchecked; // what is only checked is decoded here
        SJsonFlatMember& into = member != nullptr ? *member : unchecked;
        switch (*p) {
        case '"':
            return member == nullptr && PassString(length);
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

    // A string token at p that nothing reads: checked as the reader
    // decodes it, not kept. `length`: its bytes as decoded.
    bool PassString(size_t& length)
    {
        std::string_view written;
        if (!TakeString(written))
            return false;
        return JsonDecodeString(written.data(), written.data() + written.size(), nullptr, &length);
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

    const std::string_view text;
    const char* p;
    const char* const end;
    const SJsonFlatLimits limits;
    const TJsonFlatReads& reads;
    const TJsonFlatNested& nested;
    size_t tree = 0; // the estimate of the library's tree so far
    bool withinBound = false; // the tree, counted exactly, is within its bound
    EJsonFlatRead stop = EJsonFlatRead::LibraryWay;
    SObject outer; // the object read last of the text's own records
    SObject inner; // the one read last of a list's records within one
    std::string decodedName; // the name read last, when it holds escapes
    std::vector<EOpen> open; // PassOver's arrays and objects
};

// Runs `read` (a read of `text` within `limits`), and ends one that an
// exception stops where the library's way would end it: past a bound with
// that bound's result, nested too deep or refused by the reader with
// LibraryWay, otherwise with the exception.
template <class Read>
EJsonFlatRead EndAsTheLibrarysWay(std::string_view text, const SJsonFlatLimits& limits, const Read& read)
{
    try {
        return read();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        const SJsonMeasure measure = JsonMeasure(text, limits.maxElements, limits.maxTreeBytes);
        if (measure.elements > limits.maxElements)
            return EJsonFlatRead::TooManyElements;
        if (measure.treeBytes > limits.maxTreeBytes)
            return EJsonFlatRead::TreeTooLarge;
        if (measure.depth > kMaxJsonDepth || !measure.taken)
            return EJsonFlatRead::LibraryWay;
        std::rethrow_exception(failure);
    }
}

} // namespace

EJsonFlatRead ReadJsonFlatArray(std::string_view text, const SJsonFlatLimits& limits, const TJsonFlatElement& element,
                                const TJsonFlatRoom& room, const TJsonFlatReads& reads, const TJsonFlatNested& nested)
{
    return EndAsTheLibrarysWay(text, limits,
                               [&] { return CFlatScanner(text, limits, reads, nested).ReadArray(element, room); });
}

EJsonFlatRead ReadJsonFlatObject(std::string_view text, const SJsonFlatLimits& limits, const TJsonFlatElement& element,
                                 const TJsonFlatReads& reads, bool notAnObjectThrows, const TJsonFlatNested& nested)
{
    return EndAsTheLibrarysWay(
        text, limits, [&] { return CFlatScanner(text, limits, reads, nested).ReadObject(element, notAnObjectThrows); });
}

} // namespace Iot
