// Locale-independent number text helpers shared by the core's sources. The
// core reads number texts with the readers of NumberText (platform).
#pragma once

#include <charconv>
#include <clocale>
#include <locale.h>
#include <string>

namespace Iot::detail {

template <typename T>
void AppendInteger(std::string& out, T value)
{
    char buf[24];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, ptr);
}

// Makes the calling thread use the classic C locale for the C library's
// formatted input and output while the guard lives.
class ClassicCLocale {
public:
    ClassicCLocale()
    {
        static const locale_t classic = newlocale(LC_ALL_MASK, "C", locale_t(0));
        previous_ = uselocale(classic);
    }
    ~ClassicCLocale() { uselocale(previous_); }
    ClassicCLocale(const ClassicCLocale&) = delete;
    ClassicCLocale& operator=(const ClassicCLocale&) = delete;

private:
    locale_t previous_;
};

} // namespace Iot::detail
