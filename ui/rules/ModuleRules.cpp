#include "ModuleRules.h"

#include <charconv>
#include <cstdint>
#include <string>

namespace Rules {

bool ModuleSerialNumber(int batch, int number, int& serial)
{
    std::string digits = std::to_string(number);
    if (digits.size() < 4)
        digits.insert(0, 4 - digits.size(), '0');
    const std::string text = std::to_string(batch) + digits;
    uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || value > 0x7FFFFFFFu)
        return false;
    serial = static_cast<int>(value);
    return true;
}

} // namespace Rules
