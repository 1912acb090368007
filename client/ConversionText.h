// The reason that a conversion error of an answer gives the operator.
#pragma once

#include <exception>
#include <string>

namespace Iot {

// The text (GBK) of why an answer's value could not be read: for a
// CConversionError what was wrong, in the operator's words, naming the
// member or the element; for any other exception its own text.
std::string ConversionText(const std::exception& e);

} // namespace Iot
