/*
 * Converts UTF-8 to GBK and assembles JSON by appending to strings. The builders start with the
 * opening bracket and add commas as members arrive; the closing bracket comes only with Text().
 * Strings are escaped on the way, while raw JSON and array items are inserted unchecked and must
 * already be valid.
 */
#include "JsonOut.h"

#include <iconv.h>

#include <cstdio>
#include <utility>

namespace FakeHost {

std::string Gbk(std::string_view utf8)
{
    iconv_t cd = iconv_open("GBK//TRANSLIT", "UTF-8");
    // Without a converter the UTF-8 bytes are returned unchanged.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::string(utf8);
    std::string in(utf8);
    std::string out(in.size() * 2 + 4, '\0');
    char* inPtr = in.data();
    size_t inLeft = in.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        // iconv stops at the input it cannot convert. One byte is replaced by '?' and skipped, so
        // the loop moves on even over malformed text.
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
            if (outLeft == 0)
                break;
            *outPtr++ = '?';
            --outLeft;
            ++inPtr;
            --inLeft;
        }
    }
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

std::string JsonQuote(std::string_view text)
{
    std::string out;
    AppendJsonQuote(out, text);
    return out;
}

void AppendJsonQuote(std::string& out, std::string_view text)
{
    out += '"';
    size_t plain = 0; // start of the bytes not yet copied
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto b = static_cast<unsigned char>(c);
        // Works byte by byte, so a 0x5C that is the second half of a GBK character is escaped too,
        // and unescaping restores it. The unsigned copy keeps bytes from 0x80 up from comparing as
        // negative.
        if (c != '"' && c != '\\' && b >= 0x20)
            continue;
        // Copies the run before the special byte in one go: for a"b it appends a, then the escaped
        // quote, and the b follows after the loop.
        out.append(text, plain, i - plain);
        plain = i + 1;
        if (b < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", b);
            out += buf;
        } else {
            out += '\\';
            out += c;
        }
    }
    out.append(text, plain, text.size() - plain);
    out += '"';
}

void JsonObject::Key(std::string_view key)
{
    // A size of 1 is just the opening brace, so the first member gets no comma.
    if (text.size() > 1)
        text += ',';
    AppendJsonQuote(text, key);
    text += ':';
}

JsonObject& JsonObject::Int(std::string_view key, long long value)
{
    Key(key);
    text += std::to_string(value);
    return *this;
}

JsonObject& JsonObject::Str(std::string_view key, std::string_view value)
{
    Key(key);
    AppendJsonQuote(text, value);
    return *this;
}

JsonObject& JsonObject::Raw(std::string_view key, std::string_view json)
{
    Key(key);
    text += json;
    return *this;
}

JsonArrayText& JsonArrayText::Add(std::string_view item)
{
    if (text.size() > 1)
        text += ',';
    text += item;
    return *this;
}

// Closes and moves out the builder's own text, so it can be called once, on an rvalue;
// JsonObject::Text leaves its builder usable.
std::string JsonArrayText::Text() &&
{
    text += ']';
    return std::move(text);
}

std::string JsonArray(const std::vector<std::string>& items)
{
    JsonArrayText array;
    for (const std::string& item : items)
        array.Add(item);
    return std::move(array).Text();
}

} // namespace FakeHost
