/*
 * Words a conversion error by its kind, joining fixed text pieces with the member's name or the
 * element's number; an exception of another type gives its own what().
 */
#include "ConversionText.h"

#include "ConversionError.h"
#include "WireTexts.h"

namespace Iot {

using namespace Detail;

std::string ConversionText(const std::exception& e)
{
    const auto* conversion = dynamic_cast<const CConversionError*>(&e);
    if (conversion == nullptr)
        return e.what();
    // The member's name is a field's, as the records register it (ASCII).
    const std::string member = kMemberOpen + conversion->Member();
    switch (conversion->Kind()) {
    case EConversion::ObjectForScalar:
        return member + kObjectForScalar;
    case EConversion::ArrayForScalar:
        return member + kArrayForScalar;
    case EConversion::TextForNumber:
        return member + kTextForNumber;
    case EConversion::OutOfRange:
        return member + kOutOfRange;
    case EConversion::NotAnObject:
        // An empty member name selects the text for the answer as a whole.
        return conversion->Member().empty() ? std::string(kAnswerNotObject) : member + kMemberNotObject;
    case EConversion::ElementNotAnObject:
        // The number is printed as the error holds it, with no offset added.
        return kElementOpen + std::to_string(conversion->Element()) + kElementNotObject;
    case EConversion::Unconvertible:
        return kUnconvertible;
    }
    // Reached only by a kind without a case above, since each case returns.
    return e.what();
}

} // namespace Iot
