/*
 * Checks a comma-separated parameter text against a list of definitions and reports the first
 * refusal as a code and a formatted message. CheckPropParams splits the text, compares the number
 * of pieces, rejects empty ones, and then hands each piece to the check for its data type. The
 * integer, enum and string checks share WithinIntRange, the last applying it to a length. The
 * splitting and conversion helpers are public and keep no state.
 */
#include "CheckPropParams.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <set>

#include "GbkText.h"
#include "NumberText.h"
#include "WireTexts.h"

namespace Rules {

namespace {

// Leading white space, an optional sign, decimal digits up to the first
// other character; 0 without digits. Saturates at the 32-bit range.
int ToInt(const std::string& text)
{
    return static_cast<int>(Tarn::ReadInteger(text, Tarn::kStreamInteger).value);
}

float ToFloat(const std::string& text)
{
    return static_cast<float>(StringToDouble(text));
}

// Sets the code, then the message: a GBK format of the wire table
// formatted, as error texts travel.
void Report(Iot::CErrorMsg* err, int code, const char* format, ...) __attribute__((format(printf, 3, 4)));
void Report(Iot::CErrorMsg* err, int code, const char* format, ...)
{
    err->SetCode(code);
    // Longer messages are cut to 511 bytes; vsnprintf ends the text with a zero in either case.
    char buffer[512] = {};
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    err->SetMsg(buffer);
}

} // namespace

// Only the first character of the separator counts. "1,,2" gives "1", "" and "2", and "1," gives
// "1" and ""; an empty separator gives the whole text as one piece.
std::vector<std::string> SplitString(std::string text, const std::string& separator)
{
    std::vector<std::string> pieces;
    if (text.empty())
        return pieces;
    const char sep = separator.empty() ? '\0' : separator[0];
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = separator.empty() ? std::string::npos : text.find(sep, start);
        if (at == std::string::npos) {
            pieces.push_back(text.substr(start));
            break;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    return pieces;
}

// Here the whole separator is matched, unlike in SplitString. Either output may be null. The text
// is taken by value, so an output may be the very string that was passed in.
void SplitAtFirst(std::string text, const std::string& separator, std::string* before, std::string* after)
{
    const std::size_t at = separator.empty() ? std::string::npos : text.find(separator);
    if (at == std::string::npos) {
        if (before)
            *before = text;
        if (after)
            after->clear();
        return;
    }
    if (before)
        *before = text.substr(0, at);
    if (after)
        *after = text.substr(at + separator.size());
}

double StringToDouble(std::string text)
{
    // As a classic-locale stream extracts a float: 0 without a number, the
    // largest float of the number's sign beyond the range.
    return static_cast<double>(Tarn::ReadReal<float>(text, Tarn::kStreamReal).value);
}

int WideStrLen(const char16_t* buffer, int sizeInBytes)
{
    if (buffer == nullptr)
        return -1;
    // An odd byte count drops its last byte: 5 bytes hold 2 units.
    const int units = sizeInBytes / 2;
    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer);
    for (int i = 0; i < units; ++i) {
        char16_t unit;
        std::memcpy(&unit, bytes + 2 * i, sizeof unit);
        if (unit == 0)
            return i;
    }
    return -1;
}

int AnsiToWide(const char* text, char16_t* buffer, int capacity)
{
    if (text == nullptr || buffer == nullptr || capacity <= 0)
        return -1;
    const std::u16string wide = Tarn::GbkToUtf16(std::string_view(text, std::strlen(text)));
    // Text that fills the capacity exactly is accepted, which leaves no zero behind it. A caller
    // that needs one must provide a zeroed buffer with a spare unit.
    if (wide.empty() || wide.size() > static_cast<std::size_t>(capacity))
        return -1;
    std::memcpy(buffer, wide.data(), wide.size() * sizeof(char16_t));
    return 0;
}

namespace {

// `value` of parameter `i` against the definition's integer range; the
// refusal names `bounded` (GBK): kParamValue ("超过最大值") or kParamLength
// ("超过最大长度").
bool WithinIntRange(const Iot::SDefPropParamDB& def, int i, int value, const char* bounded, Iot::CErrorMsg* err)
{
    // An empty bound means no limit, and the bounds themselves are allowed: with a maximum of
    // "100", 100 passes and 101 is refused.
    if (!def.max_value.empty() && value > ToInt(def.max_value)) {
        Report(err, 2, Iot::Detail::kParamAboveMax, i, value, bounded, ToInt(def.max_value));
        return false;
    }
    if (!def.min_value.empty() && value < ToInt(def.min_value)) {
        Report(err, 2, Iot::Detail::kParamBelowMin, i, value, bounded, ToInt(def.min_value));
        return false;
    }
    return true;
}

// One "int" or "enum" parameter against its definition's range and, for an
// enum, its listed values.
bool CheckIntParam(const Iot::SDefPropParamDB& def, int i, const std::string& piece, Iot::CErrorMsg* err)
{
    const int value = ToInt(piece);
    if (!WithinIntRange(def, i, value, Iot::Detail::kParamValue, err))
        return false;
    if (def.data_type == "enum") {
        std::set<int> allowed;
        // The unit text lists the values as "value:label" items joined by "|": "0:off|1:on" allows
        // 0 and 1, so 2 is refused. An item without a colon is read whole, and an empty unit text
        // allows no value.
        for (const std::string& item : SplitString(def.unit, "|")) {
            std::string before;
            std::string after;
            SplitAtFirst(item, ":", &before, &after);
            allowed.insert(ToInt(before));
        }
        if (allowed.count(value) == 0) {
            Report(err, 2, Iot::Detail::kParamNotInEnum, i, value);
            return false;
        }
    }
    return true;
}

// One "float" parameter against its definition's range.
bool CheckFloatParam(const Iot::SDefPropParamDB& def, int i, const std::string& piece, Iot::CErrorMsg* err)
{
    // Value and bounds go through the same single-precision conversion, so "0.1" passes a maximum
    // of "0.1". Comparing a float with a double bound could refuse it.
    const float value = ToFloat(piece);
    if (!def.max_value.empty()) {
        const float max = ToFloat(def.max_value);
        if (value > max) {
            Report(err, 2, Iot::Detail::kParamAboveMaxReal, i, static_cast<double>(value), static_cast<double>(max));
            return false;
        }
    }
    if (!def.min_value.empty()) {
        const float min = ToFloat(def.min_value);
        if (value < min) {
            Report(err, 2, Iot::Detail::kParamBelowMinReal, i, static_cast<double>(value), static_cast<double>(min));
            return false;
        }
    }
    return true;
}

// One "string" parameter: at most 128 bytes, its length in characters
// within the definition's range.
bool CheckStringParam(const Iot::SDefPropParamDB& def, int i, const std::string& piece, Iot::CErrorMsg* err)
{
    // The limit is in bytes and comes first. GBK gives at most one UTF-16 unit per byte, so text
    // that passes fits the buffer below.
    if (piece.size() > 128) {
        Report(err, 2, Iot::Detail::kParamStringTooLong);
        return false;
    }
    char16_t buffer[256];
    // AnsiToWide writes no terminating zero. The cleared buffer and the capacity of 255 out of 256
    // units ensure that WideStrLen finds one.
    std::memset(buffer, 0, sizeof buffer);
    if (AnsiToWide(piece.c_str(), buffer, 255) != 0) {
        Report(err, -1000, Iot::Detail::kParamNotWide);
        return false;
    }
    // Characters are counted, not bytes: two Chinese characters take 4 bytes in GBK and have
    // length 2.
    const int length = WideStrLen(buffer, static_cast<int>(sizeof buffer));
    return WithinIntRange(def, i, length, Iot::Detail::kParamLength, err);
}

} // namespace

bool CheckPropParams(const Iot::ListDefPropParamDB* defs, std::string params, Iot::CErrorMsg* err)
{
    // Without definitions any text is accepted.
    if (defs == nullptr || defs->empty())
        return true;
    const std::vector<std::string> pieces = SplitString(params, ",");
    const int count = static_cast<int>(defs->size());
    // An empty text splits into no pieces, so with one definition it is refused for its count and
    // not as an empty value.
    if (static_cast<int>(pieces.size()) != count) {
        Report(err, 2, Iot::Detail::kParamCount, count);
        return false;
    }
    // All pieces are tested for emptiness before any value is checked, so an empty piece at
    // position 2 is reported ahead of a value out of range at position 0.
    for (int i = 0; i < static_cast<int>(pieces.size()); ++i) {
        if (pieces[i].empty()) {
            Report(err, 2, Iot::Detail::kParamEmpty, i);
            return false;
        }
    }
    for (int i = 0; i < count; ++i) {
        const Iot::SDefPropParamDB& def = (*defs)[i];
        const std::string& piece = pieces[i];
        // A data type other than the four named below leaves this true, so its piece passes
        // without a value check.
        bool kept = true;
        if (def.data_type == "int" || def.data_type == "enum")
            kept = CheckIntParam(def, i, piece, err);
        else if (def.data_type == "float")
            kept = CheckFloatParam(def, i, piece, err);
        else if (def.data_type == "string")
            kept = CheckStringParam(def, i, piece, err);
        if (!kept)
            return false;
    }
    return true;
}

} // namespace Rules
