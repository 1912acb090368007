// The readers of the two address texts: the dotted IPv4 address and the MAC
// address. What the operator types or pastes is read strictly: exactly the
// form, nothing (no blank, sign, other digit or trailing text) around it.
// What a host sends in its answers is read as the C library's "%d.%d.%d.%d"
// and "%02X:%02X:%02X:%02X:%02X:%02X" read it: white space before each
// number is skipped and text after the last one is ignored, but still
// without signs and without numbers beyond a byte. Both share one field
// reader (ReadInteger of NumberText). No Qt here.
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

// A dotted address in a host's answer: four decimal numbers from 0 to 255
// (any count of digits) separated by ".", white space before each number
// skipped, anything after the fourth ignored ("127.0.2.33 ", "10.0.0.1\r\n").
// False (and `ip` untouched) when the text holds no such address.
bool ReadHostDottedIp(std::string_view text, uint32_t& ip);

// A MAC address in a host's answer: six fields of one or two hexadecimal
// digits separated by ":", white space before each field skipped, anything
// after the sixth ignored. False (and `mac` untouched) when the text holds
// no such address.
bool ReadHostMacAddress(std::string_view text, unsigned char (&mac)[6]);

} // namespace Tarn
