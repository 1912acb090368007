#include "JsonText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "NumText.h"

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

// JsonMeasure's walk; without `count`, the elements are not counted (nor
// the walk kept going for them).
SJsonMeasure Measure(std::string_view text, size_t maxElements, size_t maxTreeBytes, bool count)
{
    SJsonMeasure measure;
    const char* p = text.data();
    const char* const end = p + text.size();
    // The count: before the first token, within the top-level array, or
    // done (the array closed, the text held none, or a string never ended).
    enum class ECount { Before, Counting, Done };
    ECount counting = count ? ECount::Before : ECount::Done;
    bool expect = false; // an element of the top-level array may start here
    // The containers open around p, innermost last: whether each is an
    // object. A member's name is due after '{' and after a ',' in an object.
    std::vector<bool> inObject;
    bool nameDue = false;
    // Whether the text's first value is still open: only its depth counts.
    bool firstValue = true;
    while (p != end) {
        const char c = *p;
        if (IsJsonSpace(c)) {
            ++p;
            continue;
        }
        if (c == '/') {
            // A "/*" that never closes runs to the end of the text.
            bool closed = false;
            if (const char* after = JsonCommentEnd(p, end, closed)) {
                p = after;
                continue;
            }
        }
        if (counting == ECount::Before)
            counting = c == '[' ? ECount::Counting : ECount::Done;
        // Whatever token begins an element of the top-level array counts.
        if (counting == ECount::Counting && inObject.size() == 1 && expect && c != ',' && c != ']') {
            if (++measure.elements > maxElements)
                return measure;
            expect = false;
        }
        if (c == ':' || c == ',' || c == ']' || c == '}') {
            if (c == ',') {
                nameDue = !inObject.empty() && inObject.back();
                expect = expect || inObject.size() == 1;
            } else if (c != ':') {
                if (!inObject.empty())
                    inObject.pop_back();
                if (counting == ECount::Counting && inObject.empty())
                    counting = ECount::Done;
                firstValue = firstValue && !inObject.empty();
                nameDue = false;
            }
            ++p;
            continue;
        }
        // A value or a member's name (whatever token stands where a name is
        // due is taken as one).
        const bool isName = nameDue;
        nameDue = false;
        const bool element = !isName && !inObject.empty() && !inObject.back();
        if (!isName && firstValue) {
            measure.depth = std::max(measure.depth, inObject.size() + 1);
            // A scalar at the top level is the whole first value.
            firstValue = !inObject.empty() || c == '[' || c == '{';
        }
        if (c == '"') {
            const char* q = JsonStringClose(p + 1, end);
            if (q == nullptr) {
                counting = ECount::Done;
                q = end;
            }
            const size_t length = static_cast<size_t>(q - p - 1);
            measure.treeBytes += isName ? JsonTreeMemberBytes(length) : JsonValueTreeBytes(element, c, length);
            p = q == end ? end : q + 1;
        } else {
            measure.treeBytes += JsonValueTreeBytes(element, c);
            if (c == '[' || c == '{') {
                inObject.push_back(c == '{');
                nameDue = c == '{';
                expect = expect || inObject.size() == 1;
                ++p;
            } else {
                // A number or a literal: to the next delimiter.
                ++p;
                while (p != end && !IsJsonSpace(*p) && *p != ',' && *p != ':' && *p != ']' && *p != '}' &&
                       *p != '[' && *p != '{' && *p != '"' && *p != '/')
                    ++p;
            }
        }
        if (measure.treeBytes > maxTreeBytes && counting == ECount::Done)
            return measure;
    }
    return measure;
}

} // namespace

SJsonMeasure JsonMeasure(std::string_view text, size_t maxElements, size_t maxTreeBytes)
{
    return Measure(text, maxElements, maxTreeBytes, true);
}

size_t JsonMeasureTree(std::string_view text, size_t maxTreeBytes)
{
    return Measure(text, SIZE_MAX, maxTreeBytes, false).treeBytes;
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

std::string JsonValueAsString(const Json::Value& value)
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
    case Json::objectValue:
        break;
    }
    throw std::runtime_error("Type is not convertible to string");
}

std::string JsonWriteCompact(const Json::Value& value)
{
    std::string out;
    out.reserve(64);
    Write(out, value);
    return out;
}

} // namespace Iot
