/*
 * Parses text with JsonCpp and reads single members out of the result by key. Failed parsing and
 * non-object bodies both end as a null value, which the member readers accept, so a handler can
 * pass ParseBody's result straight on without checking it.
 */
#include "JsonIn.h"

#include <json/reader.h>

#include <memory>

namespace FakeHost {

namespace {

const Json::Value& Member(const Json::Value& object, const char* key)
{
    // JsonCpp's operator[] must not be used with a key on an array or a scalar, hence the test.
    // The null singleton is static, so the returned reference stays valid.
    return object.isObject() ? object[key] : Json::Value::nullSingleton();
}

} // namespace

Json::Value ParseJson(const std::string& text)
{
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    // A failed parse may leave value partly filled, so a fresh null is returned instead.
    if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors))
        return Json::Value();
    return value;
}

Json::Value ParseBody(const std::string& body)
{
    Json::Value value = ParseJson(body);
    return value.isObject() ? value : Json::Value();
}

int32_t IntOf(const Json::Value& object, const char* key)
{
    const Json::Value& member = Member(object, key);
    // A fraction is cut off: 2.7 reads as 2.
    return member.isNumeric() ? member.asInt() : 0;
}

float FloatOf(const Json::Value& object, const char* key)
{
    const Json::Value& member = Member(object, key);
    return member.isNumeric() ? member.asFloat() : 0.0f;
}

std::string TextOf(const Json::Value& object, const char* key)
{
    const Json::Value& member = Member(object, key);
    return member.isString() ? member.asString() : std::string();
}

bool ReadInt(const Json::Value& object, const char* key, int32_t* out)
{
    const Json::Value& member = Member(object, key);
    // isInt also checks the range and accepts a whole-valued real: 3.0 passes, while 2.5 and
    // 3000000000 do not.
    if (!member.isInt())
        return false;
    *out = member.asInt();
    return true;
}

bool ReadText(const Json::Value& object, const char* key, std::string* out)
{
    const Json::Value& member = Member(object, key);
    if (!member.isString())
        return false;
    *out = member.asString();
    return true;
}

} // namespace FakeHost
