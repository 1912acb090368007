#include "AddressText.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "NumberText.h"

namespace Tarn {

namespace {

// One number of an address: no sign, at most one byte.
constexpr SIntegerForm AddressField(ELeadingBlanks blanks, int base, int width)
{
    return SIntegerForm{
        .blanks = blanks, .sign = false, .base = base, .width = width, .textAfter = true, .min = 0, .max = 255};
}

// The operator's fields: nothing before a number, three decimal or two hex
// digits. A host's: white space before a number, and as many decimal
// digits as it sends (as "%d" reads them) or two hex digits ("%02X").
constexpr SIntegerForm kOperatorIpField = AddressField(ELeadingBlanks::None, 10, 3);
constexpr SIntegerForm kOperatorMacField = AddressField(ELeadingBlanks::None, 16, 2);
constexpr SIntegerForm kHostIpField = AddressField(ELeadingBlanks::WhiteSpace, 10, 0);
constexpr SIntegerForm kHostMacField = AddressField(ELeadingBlanks::WhiteSpace, 16, 2);

// Reads `N` fields of `field` separated by `separator` into `out`. With
// `wholeText` nothing may follow the last field; otherwise whatever follows
// it is ignored.
template <std::size_t N>
bool ReadFields(std::string_view text, char separator, const SIntegerForm& field, bool wholeText, unsigned (&out)[N])
{
    SIntegerForm forms[N];
    std::fill(std::begin(forms), std::end(forms), field);
    const std::string separators(N - 1, separator);
    int64_t values[N];
    const SFieldsRead read = ReadIntegerFields(text, forms, separators, values);
    if (read.count != static_cast<int>(N) || read.outOfRange || (wholeText && read.end != text.size()))
        return false;
    for (std::size_t i = 0; i < N; ++i)
        out[i] = static_cast<unsigned>(values[i]);
    return true;
}

bool ReadIp(std::string_view text, const SIntegerForm& field, bool wholeText, uint32_t& ip)
{
    unsigned parts[4];
    if (!ReadFields(text, '.', field, wholeText, parts))
        return false;
    ip = (parts[0] << 24) | (parts[1] << 16) | (parts[2] << 8) | parts[3];
    return true;
}

bool ReadMac(std::string_view text, const SIntegerForm& field, bool wholeText, unsigned char (&mac)[6])
{
    unsigned parts[6];
    if (!ReadFields(text, ':', field, wholeText, parts))
        return false;
    for (int i = 0; i < 6; ++i)
        mac[i] = static_cast<unsigned char>(parts[i]);
    return true;
}

} // namespace

bool ReadDottedIp(std::string_view text, uint32_t& ip)
{
    return ReadIp(text, kOperatorIpField, true, ip);
}

bool ReadMacAddress(std::string_view text, unsigned char (&mac)[6])
{
    return ReadMac(text, kOperatorMacField, true, mac);
}

bool ReadHostDottedIp(std::string_view text, uint32_t& ip)
{
    return ReadIp(text, kHostIpField, false, ip);
}

bool ReadHostMacAddress(std::string_view text, unsigned char (&mac)[6])
{
    return ReadMac(text, kHostMacField, false, mac);
}

} // namespace Tarn
