// Removes the characters up to U+0020 (controls and the blank) from both
// ends of a text. Unlike QString::trimmed, U+00A0 and U+3000 are kept.
#pragma once

#include <string>
#include <string_view>

namespace Tarn {

std::string Trim(std::string_view text);
std::u16string Trim(std::u16string_view text);

} // namespace Tarn
