// The outcome of a failed operation: a code and a text for the operator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "GbkText.h"
#include "IotObject.h"

namespace Iot {

class CErrorMsg : public IObject {
public:
    CErrorMsg() = default;
    ~CErrorMsg() override = default;

    // Always writes both "error_code" and "error_msg"; onlyModified is ignored.
    void ToJson(Json::Value& value, bool onlyModified) override;
    // Assigns both members; a missing member resets its field. A code that
    // is not a number or boolean in the 32-bit range, or a text that is an
    // array or object, throws std::runtime_error.
    void FromJson(const Json::Value& value) override;

    void SetCode(int code) { error_code = code; }
    std::string GetMsg() const { return error_msg; }
    void SetMsg(Tarn::GbkString text) { error_msg = std::move(text); }
    // printf-style; the text is cut to at most 511 bytes, never inside a
    // two-byte GBK character. The code is not touched.
    void FormatMsg(Tarn::GbkChars format, ...) __attribute__((format(printf, 2, 3)));

    int32_t error_code = 0;
    Tarn::GbkString error_msg; // GBK, as the host writes it
};

// The length of the longest start of `text`, at most `maxBytes` bytes, that
// does not end inside a two-byte GBK character (a byte 0x81..0xFE leads
// one): where a message is cut.
size_t GbkCutLength(std::string_view text, size_t maxBytes);

} // namespace Iot
