/*
 * Tests a property's access letters and divides a value read from the host among the parameter
 * edits.
 */
#include "PropRules.h"

namespace Rules {

bool IsPropReadable(std::string propType)
{
    return propType.find('r') != std::string::npos;
}

bool IsPropWritable(std::string propType)
{
    return propType.find('w') != std::string::npos;
}

std::vector<std::string> ReadValueForEdits(const std::string& value, int edits)
{
    if (edits <= 0)
        return {};
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = value.find(',', start);
        parts.push_back(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    if (static_cast<int>(parts.size()) == edits)
        return parts;
    // A mismatch never drops text: "1,2,3" for two edits comes back whole as one entry, and so
    // does "5".
    return {value};
}

} // namespace Rules
