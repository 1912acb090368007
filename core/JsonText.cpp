#include "JsonText.h"

#include <charconv>
#include <cmath>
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

// Skips a comment that starts at p ("/*" or "//"), as the reader does
// between tokens; false when p starts none.
bool SkipJsonComment(const char*& p, const char* end)
{
    if (p + 1 >= end || *p != '/')
        return false;
    if (p[1] == '*') {
        const char* close = p + 2;
        while (close != end && !(*close == '*' && close + 1 != end && close[1] == '/'))
            ++close;
        p = close == end ? end : close + 2;
        return true;
    }
    if (p[1] == '/') {
        p += 2;
        while (p != end && *p != '\n' && *p != '\r')
            ++p;
        return true;
    }
    return false;
}

} // namespace

size_t JsonTopLevelElementCount(std::string_view text, size_t stopAbove)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    auto skipComment = [&]() { return SkipJsonComment(p, end); };
    for (;;) {
        if (p != end && IsJsonSpace(*p)) {
            ++p;
            continue;
        }
        if (p != end && skipComment())
            continue;
        break;
    }
    if (p == end || *p != '[')
        return 0;
    ++p;
    size_t count = 0;
    size_t depth = 1; // of the containers open around p
    bool expect = true; // an element may start here (after '[' or a top-level ',')
    while (p != end) {
        const char c = *p;
        if (IsJsonSpace(c)) {
            ++p;
            continue;
        }
        if (c == '/' && skipComment())
            continue;
        if (depth == 1 && expect && c != ',' && c != ']') {
            if (++count > stopAbove)
                return count;
            expect = false;
        }
        switch (c) {
        case '"': {
            // To the closing quote: one not preceded by an odd run of
            // backslashes.
            const char* q = p + 1;
            for (;;) {
                q = static_cast<const char*>(std::memchr(q, '"', static_cast<size_t>(end - q)));
                if (q == nullptr)
                    return count;
                const char* b = q;
                while (b != p + 1 && b[-1] == '\\')
                    --b;
                if ((q - b) % 2 == 0)
                    break;
                ++q;
            }
            p = q + 1;
            continue;
        }
        case '[':
        case '{':
            ++depth;
            break;
        case ']':
        case '}':
            if (--depth == 0)
                return count;
            break;
        case ',':
            if (depth == 1)
                expect = true;
            break;
        default:
            break;
        }
        ++p;
    }
    return count;
}

namespace {

// The heap blocks of the library's value tree, rounded the way the C
// library's allocator hands them out (16-byte steps, 32 bytes at least,
// 8 bytes of its own).
constexpr size_t HeapBlock(size_t bytes)
{
    const size_t withHead = bytes + 8;
    const size_t rounded = (withHead + 15) / 16 * 16;
    return rounded < 32 ? 32 : rounded;
}
// An element or member: a tree node holding the key and the value.
constexpr size_t kTreeNode = HeapBlock(32 + 16 + sizeof(Json::Value));
// The map of an array or object.
constexpr size_t kTreeMap = HeapBlock(48);

} // namespace

size_t JsonTreeBytes(std::string_view text, size_t stopAbove)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    // Whether each open container is an object; a key is due after '{' and
    // after a ',' inside an object.
    std::vector<bool> inObject;
    bool keyDue = false;
    size_t bytes = 0;
    auto skipComment = [&]() { return SkipJsonComment(p, end); };
    while (p != end) {
        const char c = *p;
        if (IsJsonSpace(c) || c == ':') {
            ++p;
            continue;
        }
        if (c == '/' && skipComment())
            continue;
        if (c == ',') {
            keyDue = !inObject.empty() && inObject.back();
            ++p;
            continue;
        }
        if (c == ']' || c == '}') {
            if (!inObject.empty())
                inObject.pop_back();
            keyDue = false;
            ++p;
            continue;
        }
        // A value or a member's name. Every one but the root sits in a node
        // of its container; a member's node comes with its name.
        const bool isKey = keyDue;
        keyDue = false;
        if (!isKey && !inObject.empty() && !inObject.back())
            bytes += kTreeNode;
        if (c == '"') {
            // To the closing quote: one not preceded by an odd run of
            // backslashes.
            const char* q = p + 1;
            for (;;) {
                q = static_cast<const char*>(std::memchr(q, '"', static_cast<size_t>(end - q)));
                if (q == nullptr) {
                    q = end;
                    break;
                }
                const char* b = q;
                while (b != p + 1 && b[-1] == '\\')
                    --b;
                if ((q - b) % 2 == 0)
                    break;
                ++q;
            }
            const size_t length = static_cast<size_t>(q - p - 1);
            // A name is copied into its node's key, a string value with a
            // length prefix.
            bytes += isKey ? kTreeNode + HeapBlock(length + 1) : HeapBlock(length + 5);
            p = q == end ? end : q + 1;
        } else if (c == '[' || c == '{') {
            bytes += kTreeMap;
            inObject.push_back(c == '{');
            keyDue = c == '{';
            ++p;
        } else {
            // A number or a literal: to the next delimiter.
            ++p;
            while (p != end) {
                const char d = *p;
                if (IsJsonSpace(d) || d == ',' || d == ':' || d == ']' || d == '}' || d == '[' || d == '{' || d == '"' ||
                    d == '/')
                    break;
                ++p;
            }
        }
        if (bytes > stopAbove)
            return bytes;
    }
    return bytes;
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
