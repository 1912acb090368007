#include "Trim.h"

namespace Tarn {

namespace {

template <typename Char>
std::basic_string<Char> TrimImpl(std::basic_string_view<Char> text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    // Compare as unsigned so that GBK and UTF-8 bytes >= 0x80 are kept.
    auto isSpace = [](Char c) { return static_cast<std::make_unsigned_t<Char>>(c) <= 0x20; };
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;
    return std::basic_string<Char>(text.substr(begin, end - begin));
}

} // namespace

std::string Trim(std::string_view text)
{
    return TrimImpl<char>(text);
}

std::u16string Trim(std::u16string_view text)
{
    return TrimImpl<char16_t>(text);
}

} // namespace Tarn
