/*
 * Forms a serial number by joining decimal digits as text and reading the result back as a checked
 * integer.
 */
#include "ModuleRules.h"

#include <string>

#include "NumberText.h"

namespace Rules {

bool ModuleSerialNumber(int batch, int number, int& serial)
{
    if (batch < 0 || number < 0)
        return false;
    // Longer numbers keep all their digits: batch 1, number 12345 gives 112345.
    std::string digits = std::to_string(number);
    if (digits.size() < 4)
        digits.insert(0, 4 - digits.size(), '0');
    return Tarn::StrToIntStrict(std::to_string(batch) + digits, serial);
}

} // namespace Rules
