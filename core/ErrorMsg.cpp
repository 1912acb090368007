/*
 * Moves an error's code and text to and from a JSON object, and builds the text from a printf
 * format. Reading checks the code before either field changes, so a refused code leaves the record
 * as it was. Formatting goes through a fixed buffer, and GbkCutLength trims an overlong result to
 * whole characters.
 */
#include "ErrorMsg.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <stdexcept>
#include <string_view>

#include "JsonText.h"
#include "NumText.h"

namespace Iot {

void CErrorMsg::ToJson(Json::Value& value, bool /*onlyModified*/)
{
    if (!value.isNull() && !value.isObject())
        return;
    // A null value turns into an object at this first member.
    value["error_code"] = Json::Value(static_cast<Json::Int>(error_code));
    value["error_msg"] = Json::Value(error_msg);
}

void CErrorMsg::FromJson(const Json::Value& value)
{
    // A value that is neither an object nor null carries no error record.
    if (!value.isNull() && !value.isObject())
        return;
    static const Json::Value null;
    static constexpr std::string_view kCode = "error_code";
    static constexpr std::string_view kMsg = "error_msg";
    const Json::Value* code = nullptr;
    const Json::Value* msg = nullptr;
    if (value.isObject()) {
        code = value.find(kCode.data(), kCode.data() + kCode.size());
        msg = value.find(kMsg.data(), kMsg.data() + kMsg.size());
    }
    const Json::Value& codeValue = code ? *code : null;
    if (codeValue.isArray() || codeValue.isObject())
        JsonValueAsString(codeValue, std::string(kCode)); // throws
    if (codeValue.isString())
        throw CConversionError(EConversion::TextForNumber, std::string(kCode));
    int32_t newCode = 0;
    try {
        // A null or missing code reads as 0; a number beyond the range of int throws here.
        newCode = codeValue.asInt();
    } catch (const Json::Exception&) {
        throw CConversionError(EConversion::OutOfRange, std::string(kCode));
    }
    error_code = newCode;
    error_msg = JsonValueAsString(msg ? *msg : null, std::string(kMsg));
}

void CErrorMsg::FormatMsg(const char* format, ...)
{
    char buf[512] = {};
    int full;
    {
        detail::ClassicCLocale classic;
        va_list args;
        va_start(args, format);
        full = std::vsnprintf(buf, sizeof buf, format, args);
        va_end(args);
    }
    // At most 511 bytes fit; if a 600-byte text has a two-byte character starting at the last of
    // them, 510 are kept.
    size_t len = 0;
    while (len < sizeof buf - 1 && buf[len] != 0)
        ++len;
    // The text was cut: never keep the lead byte of a two-byte GBK
    // character without its second byte.
    if (full > static_cast<int>(len) && len == sizeof buf - 1)
        len = GbkCutLength(std::string_view(buf, len), len);
    error_msg.assign(buf, len);
}

// Walks from the start, since a second byte can lie in the lead range too: two-byte characters
// with maxBytes 3 give 2.
size_t GbkCutLength(std::string_view text, size_t maxBytes)
{
    const size_t limit = std::min(maxBytes, text.size());
    size_t i = 0;
    while (i < limit) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const size_t width = (c >= 0x81 && c <= 0xFE) ? 2 : 1;
        if (i + width > limit)
            break;
        i += width;
    }
    return i;
}

} // namespace Iot
