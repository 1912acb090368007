// The fake host's reading of request bodies: JsonCpp values, never the
// client's record classes. A member that is missing or of another JSON type
// reads as 0 or the empty text, as a lenient host takes it; the Read...
// forms tell a handler that wants the key whether it was there.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <string>

namespace FakeHost {

// The text as JSON; null when it does not parse.
Json::Value ParseJson(const std::string& text);
// A request body that is a JSON object; null for anything else.
Json::Value ParseBody(const std::string& body);

// A member of an object: any JSON number as int or float, a string as text;
// 0 or the empty text for anything else.
int32_t IntOf(const Json::Value& object, const char* key);
float FloatOf(const Json::Value& object, const char* key);
std::string TextOf(const Json::Value& object, const char* key);

// A member that must be there: false (and `out` unchanged) unless it is a
// JSON integer (ReadInt) or a string (ReadText).
bool ReadInt(const Json::Value& object, const char* key, int32_t* out);
bool ReadText(const Json::Value& object, const char* key, std::string* out);

} // namespace FakeHost
