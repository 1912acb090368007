#include "JsonText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "GbkText.h"
#include "NumText.h"
#include "NumberText.h"

namespace Iot {
namespace {

void AppendReal(std::string& out, double value)
{
    char buf[32];
    // Six significant digits, %g style: what a default, classic-locale
    // output stream writes.
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 6);
    out.append(buf, ptr);
}

} // namespace

const char* JsonCommentEnd(const char* p, const char* end, bool& closed)
{
    closed = true;
    if (end - p < 2 || *p != '/')
        return nullptr;
    if (p[1] == '*') {
        for (const char* star = p + 2;; ++star) {
            star = static_cast<const char*>(std::memchr(star, '*', static_cast<size_t>(end - star)));
            if (star == nullptr || star + 1 == end) {
                closed = false;
                return end;
            }
            if (star[1] == '/')
                return star + 2;
        }
    }
    if (p[1] == '/') {
        p += 2;
        while (p != end && *p != '\n' && *p != '\r')
            ++p;
        return p;
    }
    return nullptr;
}

const char* JsonStringClose(const char* p, const char* end)
{
    const char* const first = p;
    for (;;) {
        const char* q = static_cast<const char*>(std::memchr(p, '"', static_cast<size_t>(end - p)));
        if (q == nullptr)
            return nullptr;
        const char* b = q;
        while (b != first && b[-1] == '\\')
            --b;
        if ((q - b) % 2 == 0)
            return q;
        p = q + 1;
    }
}

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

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

// Whether `word` (the rest of a literal whose first letter was taken) stands
// at p; past it when it does, as the reader matches it.
bool MatchRest(const char*& p, const char* end, std::string_view word)
{
    if (static_cast<size_t>(end - p) < word.size() || std::memcmp(p, word.data(), word.size()) != 0)
        return false;
    p += word.size();
    return true;
}

} // namespace

SJsonToken JsonReadToken(const char*& p, const char* end)
{
    while (p != end && IsJsonSpace(*p))
        ++p;
    SJsonToken token{EJsonToken::Error, p};
    if (p == end) {
        token.type = EJsonToken::End;
        return token;
    }
    const char c = *p++;
    switch (c) {
    case '{':
        token.type = EJsonToken::ObjectBegin;
        break;
    case '}':
        token.type = EJsonToken::ObjectEnd;
        break;
    case '[':
        token.type = EJsonToken::ArrayBegin;
        break;
    case ']':
        token.type = EJsonToken::ArrayEnd;
        break;
    case ',':
        token.type = EJsonToken::Comma;
        break;
    case ':':
        token.type = EJsonToken::Colon;
        break;
    case '\0':
        token.type = EJsonToken::End;
        break;
    case '"':
        if (const char* quote = JsonStringClose(p, end)) {
            p = quote + 1;
            token.type = EJsonToken::String;
        } else {
            p = end;
        }
        break;
    case '/': {
        // The byte after the '/' is taken whatever it is.
        if (p == end)
            break;
        const char kind = *p++;
        if (kind == '*') {
            // Up to a "*/"; a comment that the text ends before is closed
            // by a '/' as its last byte.
            while (end - p > 1) {
                const char b = *p++;
                if (b == '*' && *p == '/')
                    break;
            }
            if (p != end && *p++ == '/')
                token.type = EJsonToken::Comment;
        } else if (kind == '/') {
            // To the end of the line, its line break included.
            while (p != end) {
                const char b = *p++;
                if (b == '\n')
                    break;
                if (b == '\r') {
                    if (p != end && *p == '\n')
                        ++p;
                    break;
                }
            }
            token.type = EJsonToken::Comment;
        }
        break;
    }
    case 't':
        if (MatchRest(p, end, "rue"))
            token.type = EJsonToken::True;
        break;
    case 'f':
        if (MatchRest(p, end, "alse"))
            token.type = EJsonToken::False;
        break;
    case 'n':
        if (MatchRest(p, end, "ull"))
            token.type = EJsonToken::Null;
        break;
    default:
        if (IsDigit(c) || c == '-') {
            p = JsonNumberEnd(p - 1, end);
            token.type = EJsonToken::Number;
        }
        break;
    }
    return token;
}

bool JsonDecodeString(const char* p, const char* end, std::string* out, size_t* decodedLength)
{
    // The decoded length: the bytes as written, less what each escape saves.
    size_t length = static_cast<size_t>(end - p);
    while (p != end) {
        const char* slash = static_cast<const char*>(std::memchr(p, '\\', static_cast<size_t>(end - p)));
        if (slash == nullptr) {
            if (out != nullptr)
                out->append(p, end);
            break;
        }
        if (out != nullptr)
            out->append(p, slash);
        p = slash + 1;
        if (p == end)
            return false;
        char plain = 0;
        switch (*p++) {
        case '"':
            plain = '"';
            break;
        case '/':
            plain = '/';
            break;
        case '\\':
            plain = '\\';
            break;
        case 'b':
            plain = '\b';
            break;
        case 'f':
            plain = '\f';
            break;
        case 'n':
            plain = '\n';
            break;
        case 'r':
            plain = '\r';
            break;
        case 't':
            plain = '\t';
            break;
        case 'u': {
            unsigned cp = 0;
            if (!ReadHex4(p, end, cp))
                return false;
            p += 4;
            size_t written = 6;
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                unsigned pair = 0;
                if (end - p < 6 || p[0] != '\\' || p[1] != 'u' || !ReadHex4(p + 2, end, pair))
                    return false;
                p += 6;
                written = 12;
                cp = 0x10000 + ((cp & 0x3FF) << 10) + (pair & 0x3FF);
            }
            length -= written - (cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4);
            if (out != nullptr)
                Tarn::AppendUtf8Point(*out, cp);
            continue;
        }
        default:
            return false;
        }
        length -= 1;
        if (out != nullptr)
            *out += plain;
    }
    if (decodedLength != nullptr)
        *decodedLength = length;
    return true;
}

const char* JsonNumberEnd(const char* p, const char* end)
{
    ++p;
    while (p != end && IsDigit(*p))
        ++p;
    if (p != end && *p == '.') {
        ++p;
        while (p != end && IsDigit(*p))
            ++p;
    }
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p != end && (*p == '+' || *p == '-'))
            ++p;
        while (p != end && IsDigit(*p))
            ++p;
    }
    return p;
}

bool JsonIntegerToken(std::string_view token, bool& negative, uint64_t& magnitude)
{
    negative = !token.empty() && token[0] == '-';
    const uint64_t most = negative ? uint64_t{1} << 63 : UINT64_MAX;
    magnitude = 0;
    for (size_t i = negative ? 1 : 0; i < token.size(); ++i) {
        if (!IsDigit(token[i]))
            return false;
        const auto digit = static_cast<uint64_t>(token[i] - '0');
        if (magnitude > (most - digit) / 10)
            return false;
        magnitude = magnitude * 10 + digit;
    }
    return true;
}

bool JsonNumberTaken(std::string_view token)
{
    bool negative = false;
    uint64_t magnitude = 0;
    if (JsonIntegerToken(token, negative, magnitude))
        return true;
    // A token without an exponent holds its digits on both sides of the
    // point: one of fewer than 300 characters is far below the largest real.
    if (token.size() < 300 && token.find_first_of("eE") == std::string_view::npos)
        return token.find_first_of("0123456789") != std::string_view::npos;
    const Tarn::SRealRead<double> real = Tarn::ReadReal<double>(token, Tarn::kStreamReal);
    return real.result == Tarn::ENumberRead::Taken && real.end == token.size();
}

namespace {

// The first token after the blanks and comments at p, as the reader skips
// comments before a value or a member's name.
SJsonToken TokenAfterComments(const char*& p, const char* end)
{
    SJsonToken token = JsonReadToken(p, end);
    while (token.type == EJsonToken::Comment)
        token = JsonReadToken(p, end);
    return token;
}

} // namespace

namespace {

// The members of one object that the reader holds open, each with the heap
// that its value takes in the tree now: a member of a name given again
// finds the entry of the first, whose value the new one replaces.
class CMemberNames {
public:
    // The entry of `name` (decoded; `inText`: a view into the text, which
    // outlives the walk), made with nothing held when the object has none
    // (`made`).
    size_t Find(std::string_view name, bool inText, bool& made)
    {
        made = false;
        const uint64_t hash = index.empty() ? 0 : Hash(name);
        if (index.empty()) {
            for (size_t k = 0; k < entries.size(); ++k)
                if (entries[k].name == name)
                    return k;
        } else {
            for (size_t slot = hash & (index.size() - 1);; slot = (slot + 1) & (index.size() - 1)) {
                const uint64_t at = index[slot];
                if (at == 0)
                    break;
                // The slot's high half holds the name's hash's, the low half
                // the entry + 1.
                if ((at >> 32) == (hash >> 32) && entries[(at & 0xFFFFFFFF) - 1].name == name)
                    return (at & 0xFFFFFFFF) - 1;
            }
        }
        made = true;
        if (!inText)
            name = decoded.emplace_back(name);
        entries.push_back({name, 0});
        if (entries.size() > kLinear && entries.size() * 2 > index.size())
            Rebuild();
        else if (!index.empty())
            Put(entries.size() - 1, hash);
        return entries.size() - 1;
    }
    size_t& Held(size_t entry) { return entries[entry].held; }
    void Clear()
    {
        entries.clear();
        index.clear();
        decoded.clear();
    }

private:
    // Up to this many members a name is looked for among them all.
    static constexpr size_t kLinear = 16;
    struct SEntry {
        std::string_view name;
        size_t held;
    };
    static uint64_t Hash(std::string_view name)
    {
        // FNV-1a, its high half kept beside each slot.
        uint64_t hash = 14695981039346656037ull;
        for (const char c : name)
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        return hash ^ (hash >> 29);
    }
    void Put(size_t entry, uint64_t hash)
    {
        size_t slot = hash & (index.size() - 1);
        while (index[slot] != 0)
            slot = (slot + 1) & (index.size() - 1);
        index[slot] = (hash & 0xFFFFFFFF00000000ull) | (entry + 1);
    }
    void Rebuild()
    {
        size_t size = std::max<size_t>(64, index.size() * 2);
        while (size < entries.size() * 2)
            size *= 2;
        index.assign(size, 0);
        for (size_t k = 0; k < entries.size(); ++k)
            Put(k, Hash(entries[k].name));
    }
    std::vector<SEntry> entries;
    // Open addressing over the entries, once there are many: 0 free.
    std::vector<uint64_t> index;
    std::deque<std::string> decoded; // the names that escapes spell, decoded
};

// The walk of JsonMeasure. Counted `Exact`ly, a member of a name given
// again replaces the value of the first in the tree (the tree then holds
// that name's node and its last value); otherwise every member counts, an
// estimate never below the tree's that takes nothing per member.
template <bool Exact>
SJsonMeasure Measure(std::string_view text, size_t maxElements, size_t maxTreeBytes)
{
    SJsonMeasure measure;
    const char* p = text.data();
    const char* const end = p + text.size();
    // The arrays and objects that the reader has open around p, innermost
    // last; for an object, whether the name of its last member (or, before
    // the first, the name the reader holds) is empty: a '}' in place of a
    // name then closes it. Counted exactly, an object's member whose value
    // is read: its entry, whether it was given before, and the tree's bytes
    // before its value.
    struct SOpen {
        bool object;
        bool emptyName;
        bool again = false;
        size_t member = 0;
        size_t valueStart = 0;
    };
    std::vector<SOpen> open;
    // Counted exactly: the names of each open object, by its depth among
    // the open values (kept, cleared, for the next object there).
    std::deque<CMemberNames> names; // never moved: entries name their decoded names
    std::string decodedName;
    bool counting = false; // the top-level array is open
    // Adds to the tree; true once the walk may stop: past the tree's bound
    // with the element count known (counted exactly, the tree may shrink
    // again, so the walk goes on).
    const auto grow = [&](size_t bytes) {
        measure.treeBytes += bytes;
        return !Exact && measure.treeBytes > maxTreeBytes && !counting;
    };
    // A new element of the innermost array, put in before its value is
    // read; true once the walk may stop.
    const auto putElement = [&] {
        if (counting && open.size() == 1 && ++measure.elements > maxElements)
            return true;
        return grow(JsonValueTreeBytes(true, 0));
    };
    // Counted exactly, a value that the innermost open object's member now
    // holds replaces what a member of its name given before held.
    const auto replace = [&] {
        if constexpr (Exact) {
            if (!open.empty() && open.back().object) {
                SOpen& parent = open.back();
                if (parent.again)
                    measure.treeBytes -= names[open.size() - 1].Held(parent.member);
                parent.again = false;
                parent.valueStart = measure.treeBytes;
            }
        }
    };
    // Counted exactly, the value of the innermost open object's member is
    // complete: what it holds is what the tree grew by since it began.
    const auto complete = [&] {
        if constexpr (Exact) {
            if (!open.empty() && open.back().object)
                names[open.size() - 1].Held(open.back().member) = measure.treeBytes - open.back().valueStart;
        }
    };
    const auto close = [&] {
        if constexpr (Exact) {
            if (open.back().object)
                names[open.size() - 1].Clear();
        }
        open.pop_back();
        complete();
    };
    enum class EDue { Value, Name, After } due = EDue::Value;
    for (;;) {
        if (due == EDue::Value) {
            const size_t level = open.size() + 1;
            measure.depth = std::max(measure.depth, level);
            if (level > kMaxJsonDepth)
                return measure; // the reader throws here
            const SJsonToken token = TokenAfterComments(p, end);
            bool taken = true;
            size_t bytes = 0;
            due = EDue::After;
            switch (token.type) {
            case EJsonToken::ArrayBegin:
                replace();
                bytes = JsonValueTreeBytes(false, '[');
                counting = counting || level == 1;
                while (p != end && IsJsonSpace(*p))
                    ++p;
                if (p != end && *p == ']') {
                    ++p;
                    counting = counting && level != 1;
                } else {
                    open.push_back({false, false});
                    if (grow(bytes) || putElement())
                        return measure;
                    bytes = 0;
                    due = EDue::Value;
                }
                break;
            case EJsonToken::ObjectBegin:
                replace();
                bytes = JsonValueTreeBytes(false, '{');
                open.push_back({true, true});
                if constexpr (Exact) {
                    if (names.size() < open.size())
                        names.resize(open.size());
                }
                due = EDue::Name;
                break;
            case EJsonToken::String: {
                size_t length = 0;
                taken = JsonDecodeString(token.start + 1, p - 1, nullptr, &length);
                bytes = JsonValueTreeBytes(false, '"', length);
                break;
            }
            case EJsonToken::Number:
                taken = JsonNumberTaken(std::string_view(token.start, static_cast<size_t>(p - token.start)));
                break;
            case EJsonToken::True:
            case EJsonToken::False:
            case EJsonToken::Null:
                break;
            default:
                taken = false;
                break;
            }
            if (!taken)
                return measure;
            if (due == EDue::After && token.type != EJsonToken::ArrayBegin && token.type != EJsonToken::ObjectBegin)
                replace();
            if (grow(bytes))
                return measure;
            if (due == EDue::After)
                complete();
        } else if (due == EDue::Name) {
            // A member's name, or a '}' where the last name was empty.
            const SJsonToken token = TokenAfterComments(p, end);
            if (token.type == EJsonToken::ObjectEnd && open.back().emptyName) {
                close();
                due = EDue::After;
                continue;
            }
            if (token.type != EJsonToken::String)
                return measure;
            size_t length = 0;
            const char* const first = token.start + 1;
            const char* const last = p - 1;
            bool escaped = false;
            if constexpr (Exact) {
                escaped = std::memchr(first, '\\', static_cast<size_t>(last - first)) != nullptr;
                decodedName.clear();
            }
            if (!JsonDecodeString(first, last, escaped ? &decodedName : nullptr, &length) ||
                JsonReadToken(p, end).type != EJsonToken::Colon)
                return measure;
            open.back().emptyName = length == 0;
            bool made = true;
            if constexpr (Exact) {
                SOpen& object = open.back();
                const std::string_view name = escaped ? std::string_view(decodedName)
                                                      : std::string_view(first, static_cast<size_t>(last - first));
                object.member = names[open.size() - 1].Find(name, !escaped, made);
                object.again = !made;
                object.valueStart = measure.treeBytes;
            }
            if (made && grow(JsonTreeMemberBytes(length)))
                return measure;
            due = EDue::Value;
        } else {
            if (open.empty()) {
                // The reader reads no further.
                measure.taken = true;
                return measure;
            }
            SJsonToken token = JsonReadToken(p, end);
            if (!open.back().object) {
                while (token.type == EJsonToken::Comment)
                    token = JsonReadToken(p, end);
                if (token.type == EJsonToken::Comma) {
                    if (putElement())
                        return measure;
                    due = EDue::Value;
                } else if (token.type == EJsonToken::ArrayEnd) {
                    close();
                    counting = counting && !open.empty();
                } else {
                    return measure;
                }
                continue;
            }
            if (token.type == EJsonToken::Comment) {
                // After a comment, any one token of the reader's parts the
                // members, as a comma does.
                while (token.type == EJsonToken::Comment)
                    token = JsonReadToken(p, end);
                if (token.type != EJsonToken::ObjectEnd)
                    token.type = EJsonToken::Comma;
            }
            if (token.type == EJsonToken::ObjectEnd) {
                close();
                counting = counting && !open.empty();
            } else if (token.type == EJsonToken::Comma) {
                due = EDue::Name;
            } else {
                return measure;
            }
        }
    }
}

} // namespace

SJsonMeasure JsonMeasure(std::string_view text, size_t maxElements, size_t maxTreeBytes, bool exact)
{
    if (!exact) {
        // Counted without the names first, which takes nothing per member:
        // within the bound, or past the element bound, that decides.
        const SJsonMeasure estimate = Measure<false>(text, maxElements, maxTreeBytes);
        if (estimate.treeBytes <= maxTreeBytes || estimate.elements > maxElements)
            return estimate;
    }
    return Measure<true>(text, maxElements, maxTreeBytes);
}

void AppendJsonString(std::string& out, std::string_view text)
{
    // A string ends at its first zero byte, as the library's own C strings do.
    const void* zero = text.empty() ? nullptr : std::memchr(text.data(), 0, text.size());
    if (zero)
        text = text.substr(0, static_cast<size_t>(static_cast<const char*>(zero) - text.data()));
    static const char hex[] = "0123456789ABCDEF";
    out.push_back('"');
    const char* p = text.data();
    const char* end = p + text.size();
    while (p != end) {
        // Copy the run of bytes that need no escape in one go.
        const char* run = p;
        while (p != end) {
            unsigned char c = static_cast<unsigned char>(*p);
            if (c < 0x20 || c == '"' || c == '\\')
                break;
            ++p;
        }
        out.append(run, p);
        if (p == end)
            break;
        unsigned char c = static_cast<unsigned char>(*p++);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default: {
            char esc[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
            out.append(esc, sizeof esc);
        }
        }
    }
    out.push_back('"');
}

size_t JsonStringSize(std::string_view text)
{
    const void* zero = text.empty() ? nullptr : std::memchr(text.data(), 0, text.size());
    if (zero)
        text = text.substr(0, static_cast<size_t>(static_cast<const char*>(zero) - text.data()));
    size_t size = text.size() + 2;
    for (const char byte : text) {
        const auto c = static_cast<unsigned char>(byte);
        if (c == '"' || c == '\\' || c == '\b' || c == '\f' || c == '\n' || c == '\r' || c == '\t')
            size += 1;
        else if (c < 0x20)
            size += 5;
    }
    return size;
}

void AppendJsonReal(std::string& out, double value)
{
    if (std::isfinite(value))
        AppendReal(out, value);
    else
        out += "null"; // JSON has no text for infinities or NaN
}

std::string_view JsonStringHeld(std::string_view bytes)
{
    return bytes.substr(0, bytes.find('\0'));
}

namespace {

std::string_view StringOf(const Json::Value& value)
{
    const char* begin = nullptr;
    const char* end = nullptr;
    if (!value.getString(&begin, &end) || begin == nullptr)
        return {};
    return JsonStringHeld({begin, static_cast<size_t>(end - begin)});
}

void Write(std::string& out, const Json::Value& value)
{
    switch (value.type()) {
    case Json::nullValue:
        out += "null";
        break;
    case Json::booleanValue:
        out += value.asBool() ? "true" : "false";
        break;
    case Json::intValue:
        detail::AppendInteger(out, value.asLargestInt());
        break;
    case Json::uintValue:
        detail::AppendInteger(out, value.asLargestUInt());
        break;
    case Json::realValue: {
        AppendJsonReal(out, value.asDouble());
        break;
    }
    case Json::stringValue:
        AppendJsonString(out, StringOf(value));
        break;
    case Json::arrayValue: {
        out.push_back('[');
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first)
                out.push_back(',');
            first = false;
            Write(out, *it);
        }
        out.push_back(']');
        break;
    }
    case Json::objectValue: {
        // The library keeps members sorted by their key bytes (unsigned, a
        // prefix first). Cutting a key at a zero byte keeps that order: the
        // cut key is a prefix of the full one.
        out.push_back('{');
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first)
                out.push_back(',');
            first = false;
            const char* end = nullptr;
            const char* begin = it.memberName(&end);
            if (begin == nullptr)
                end = begin = "";
            AppendJsonString(out, std::string_view(begin, static_cast<size_t>(end - begin)));
            out.push_back(':');
            Write(out, *it);
        }
        out.push_back('}');
        break;
    }
    }
}

} // namespace

std::string RealText(double value)
{
    std::string out;
    AppendReal(out, value);
    return out;
}

std::string JsonValueAsString(const Json::Value& value, const std::string& member)
{
    switch (value.type()) {
    case Json::nullValue:
        return {};
    case Json::booleanValue:
        return value.asBool() ? "true" : "false";
    case Json::intValue: {
        std::string out;
        detail::AppendInteger(out, value.asLargestInt());
        return out;
    }
    case Json::uintValue: {
        std::string out;
        detail::AppendInteger(out, value.asLargestUInt());
        return out;
    }
    case Json::realValue: {
        double d = value.asDouble();
        // A non-finite real has no number text; it reads like null.
        return std::isfinite(d) ? RealText(d) : std::string();
    }
    case Json::stringValue:
        return std::string(StringOf(value));
    case Json::arrayValue:
        break;
    case Json::objectValue:
        throw CConversionError(EConversion::ObjectForScalar, member);
    }
    throw CConversionError(EConversion::ArrayForScalar, member);
}

std::string JsonWriteCompact(const Json::Value& value)
{
    std::string out;
    out.reserve(64);
    Write(out, value);
    return out;
}

} // namespace Iot
