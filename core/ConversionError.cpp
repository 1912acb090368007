/*
 * Builds the error's reason text from its kind, and from the member's name or the element's number
 * where that kind's text uses them; the constructor hands the result to std::runtime_error, so
 * what() returns it.
 */
#include "ConversionError.h"

#include <utility>

namespace Iot {
namespace {

std::string ReasonOf(EConversion kind, const std::string& member, size_t element)
{
    const std::string named = "成员\"" + member + "\"";
    switch (kind) {
    case EConversion::ObjectForScalar:
        return named + "的值是对象，不是文本或数字";
    case EConversion::ArrayForScalar:
        return named + "的值是数组，不是文本或数字";
    case EConversion::TextForNumber:
        return named + "的值是文本，不是数字";
    case EConversion::OutOfRange:
        return named + "的数值超出范围";
    case EConversion::NotAnObject:
        return member.empty() ? std::string("应答数据不是对象") : named + "的值不是对象";
    case EConversion::ElementNotAnObject:
        return "列表第" + std::to_string(element) + "个元素不是对象";
    case EConversion::Unconvertible:
        return "应答数据的值与记录的字段类型不符";
    }
    return {};
}

} // namespace

// The base is initialised first, so ReasonOf reads the name before std::move empties it.
CConversionError::CConversionError(EConversion kind, std::string member, size_t element)
    : std::runtime_error(ReasonOf(kind, member, element)), kind(kind), member(std::move(member)), element(element)
{
}

} // namespace Iot
