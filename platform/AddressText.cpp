#include "AddressText.h"

#include "NumberText.h"

namespace Tarn {

namespace {

// Reads `count` fields of 1..maxDigits digits in `base` separated by
// `separator`, each at most `largest`, into `out`; the whole text must be
// taken.
bool ReadFields(std::string_view text, int count, char separator, int base, int maxDigits, int largest, unsigned* out)
{
    std::size_t i = 0;
    for (int field = 0; field < count; ++field) {
        if (field > 0) {
            if (i >= text.size() || text[i] != separator)
                return false;
            ++i;
        }
        unsigned value = 0;
        int digits = 0;
        for (; i < text.size() && digits < maxDigits; ++i, ++digits) {
            const int d = HexDigitValue(text[i]);
            if (d < 0 || d >= base)
                break;
            value = value * static_cast<unsigned>(base) + static_cast<unsigned>(d);
        }
        if (digits == 0 || value > static_cast<unsigned>(largest))
            return false;
        out[field] = value;
    }
    return i == text.size();
}

} // namespace

bool ReadDottedIp(std::string_view text, uint32_t& ip)
{
    unsigned parts[4];
    if (!ReadFields(text, 4, '.', 10, 3, 255, parts))
        return false;
    ip = (parts[0] << 24) | (parts[1] << 16) | (parts[2] << 8) | parts[3];
    return true;
}

bool ReadMacAddress(std::string_view text, unsigned char (&mac)[6])
{
    unsigned parts[6];
    if (!ReadFields(text, 6, ':', 16, 2, 255, parts))
        return false;
    for (int i = 0; i < 6; ++i)
        mac[i] = static_cast<unsigned char>(parts[i]);
    return true;
}

} // namespace Tarn
