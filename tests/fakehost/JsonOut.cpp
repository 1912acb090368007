#include "JsonOut.h"

#include <iconv.h>

#include <cstdio>

namespace FakeHost {

std::string Gbk(std::string_view utf8)
{
    iconv_t cd = iconv_open("GBK//TRANSLIT", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::string(utf8);
    std::string in(utf8);
    std::string out(in.size() * 2 + 4, '\0');
    char* inPtr = in.data();
    size_t inLeft = in.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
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
    std::string out = "\"";
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (b < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", b);
            out += buf;
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

void JsonObject::Key(std::string_view key)
{
    if (text.size() > 1)
        text += ',';
    text += JsonQuote(key);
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
    text += JsonQuote(value);
    return *this;
}

JsonObject& JsonObject::Raw(std::string_view key, std::string_view json)
{
    Key(key);
    text += json;
    return *this;
}

std::string JsonArray(const std::vector<std::string>& items)
{
    size_t size = items.size() + 2;
    for (const std::string& item : items)
        size += item.size();
    std::string out;
    out.reserve(size);
    out += '[';
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += ',';
        out += items[i];
    }
    out += ']';
    return out;
}

} // namespace FakeHost
