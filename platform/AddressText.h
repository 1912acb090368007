// The readers of the two address texts that the operator types and the
// hosts send: the dotted IPv4 address and the MAC address. Each form has
// this one reader; nothing else (no blank, sign, other digit or trailing
// text) is taken. No Qt here.
#pragma once

#include <cstdint>
#include <string_view>

namespace Tarn {

// Four decimal numbers from 0 to 255 separated by ".", each of one to
// three ASCII digits ("192.168.001.010" is 192.168.1.10). The value holds
// the first number in its most significant byte. False (and `ip`
// untouched) for any other text.
bool ReadDottedIp(std::string_view text, uint32_t& ip);

// Six fields of one or two hexadecimal digits (either case) separated by
// ":" ("46:e4:8:E4:6F:DE"). False (and `mac` untouched) for any other text.
bool ReadMacAddress(std::string_view text, unsigned char (&mac)[6]);

} // namespace Tarn
