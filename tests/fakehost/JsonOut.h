// Small helpers with which the fake host writes its JSON answers by hand
// (never through the client's record classes) and turns UTF-8 literals into
// the GBK bytes that a host sends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace FakeHost {

// GBK bytes of a UTF-8 text (iconv); characters GBK lacks become '?'.
std::string Gbk(std::string_view utf8);

// The JSON string literal of raw 8-bit text: '"', '\\' and control bytes are
// escaped, bytes 0x80-0xFF are copied unchanged (GBK stays GBK).
std::string JsonQuote(std::string_view text);
// The same literal, appended to `out`.
void AppendJsonQuote(std::string& out, std::string_view text);

// Builds one JSON object, members in the order added.
class JsonObject {
public:
    JsonObject& Int(std::string_view key, long long value);
    JsonObject& Str(std::string_view key, std::string_view value);
    JsonObject& Raw(std::string_view key, std::string_view json);
    std::string Text() const { return text + "}"; }

private:
    void Key(std::string_view key);
    std::string text = "{";
};

// Builds "[a,b,...]" of JSON texts, added one by one.
class JsonArrayText {
public:
    JsonArrayText& Add(std::string_view item);
    std::string Text() &&;

private:
    std::string text = "[";
};

// "[a,b,...]" of JSON texts.
std::string JsonArray(const std::vector<std::string>& items);

} // namespace FakeHost
